// Whole-program fixtures: each folder of tests/sites (and the bundled example) is copied to a
// scratch directory, `lom` runs there, and the files it writes must equal the expected bytes.
//
// A fixture folder holds: input/ (the site directory), expected/ (files that must be there
// afterwards, byte for byte), and optionally args (the lom arguments, default "build"; one
// command a line, run in turn, their outputs joined and the last exit status kept), stdin,
// config/ (the configuration directory), expected-stdout, expected-stderr, expected-exit
// (default 0) and absent (paths, one a line, that must not exist afterwards).
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include "base/paths.h"
#include "base/process.h"
#else
extern char** environ;
#endif

namespace {

namespace fs = std::filesystem;

// Binary mode, since the fixtures are compared byte for byte. A file that cannot be opened gives
// "", the same as an empty one, so existence has to be checked separately.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Cuts at the first CR or LF, so "3\r\n" gives "3"; text without a line break comes back whole.
std::string first_line(const fs::path& p) {
    std::string s = slurp(p);
    std::size_t e = s.find_first_of("\r\n");
    return e == std::string::npos ? s : s.substr(0, e);
}

// True when the directory holds an entry of exactly this name: a case-insensitive disk finds
// "Index.Html" under the name "index.html" too.
bool exists_as_named(const fs::path& p) {
    // With the error code a missing parent directory gives an empty loop and the answer false, not
    // an exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(p.parent_path(), ec)) {
        if (e.path().filename().native() == p.filename().native()) return true;
    }
    return false;
}

// One test case: `input` is copied and worked on, `expected` is compared with the result, and
// `extras` is the folder searched for the optional files such as args and stdin.
struct Fixture {
    std::string name;
    fs::path input, expected, extras;
};

// GoogleTest finds this by its name and prints the fixture's name where it would otherwise dump
// the bytes of the struct.
void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

// Reads the folders from the disk when the suite is set up, so a new folder under tests/sites
// becomes a test without a change here.
std::vector<Fixture> fixtures() {
    std::vector<Fixture> out;
    fs::path root = fs::path(LOM_SOURCE_DIR);
    out.push_back({"demo", root / "examples/demo", root / "examples/expected", root / "examples"});
    std::vector<fs::path> dirs;
    if (fs::is_directory(root / "tests/sites")) {
        for (const auto& e : fs::directory_iterator(root / "tests/sites")) {
            if (e.is_directory()) dirs.push_back(e.path());
        }
    }
    // A directory iterator promises no order; sorting gives the tests the same one on each
    // machine.
    std::sort(dirs.begin(), dirs.end());
    for (const auto& d : dirs) {
        out.push_back({d.filename().string(), d / "input", d / "expected", d});
    }
    return out;
}

struct LomRun {
    // Stays -1 when the program could not be started, which tells that apart from a run that ended
    // with 0.
    int exit_code = -1;
    std::string out, err;
};

#ifdef _WIN32
// The environment of this process with `set` put in place of what it names.
std::wstring environment_block(const std::vector<std::pair<std::wstring, std::wstring>>& set) {
    // Windows wants the environment as zero-terminated strings in a row with one more zero at the
    // end: A=1 and B=2 become "A=1\0B=2\0\0".
    std::vector<std::wstring> vars;
    wchar_t* env = ::GetEnvironmentStringsW();
    for (const wchar_t* v = env; *v != L'\0'; v += wcslen(v) + 1) {
        const std::wstring var = v;
        // The search starts at 1 because Windows keeps entries whose name itself begins with "=",
        // such as "=C:=C:\dir"; their name is "=C:".
        const std::size_t eq = var.find(L'=', 1);
        bool replaced = false;
        for (const auto& [name, value] : set) {
            // Windows ignores case in variable names, so an inherited "Path" has to give way to
            // "PATH" and not stand beside it.
            replaced = replaced || _wcsicmp(var.substr(0, eq).c_str(), name.c_str()) == 0;
        }
        if (!replaced) vars.push_back(var);
    }
    ::FreeEnvironmentStringsW(env);
    for (const auto& [name, value] : set) vars.push_back(name + L"=" + value);
    std::wstring block;
    for (const std::wstring& v : vars) block += v + L'\0';
    return block + L'\0';
}

HANDLE inheritable(const fs::path& p, bool write) {
    // TRUE makes the handle inheritable; without it the child could not use the file as its
    // standard stream.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return ::CreateFileW(p.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                         write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

LomRun run_lom(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& home,
               const fs::path& stdin_file, const fs::path& scratch) {
    fs::path out_file = scratch / "stdout";
    fs::path err_file = scratch / "stderr";
    // The build's paths are the build machine's ("/..."): made full here, on the drive that
    // maps them, since the program runs on another.
    const fs::path cli = fs::absolute(LOM_CLI);
    std::vector<std::string> argv = {lom::utf8_from_wide(cli.wstring())};
    argv.insert(argv.end(), args.begin(), args.end());
    std::wstring command = lom::wide_from_bytes(lom::windows_command_line(argv));
    // The directory of the test's stand-in programs ("true") comes first on the PATH.
    const wchar_t* path = _wgetenv(L"PATH");
    // The fixed SOURCE_DATE_EPOCH gives each run the same time, so that dated output can equal the
    // stored bytes. Both home variables point into the scratch directory.
    std::wstring env = environment_block({{L"SOURCE_DATE_EPOCH", L"1078491600"},
                                          {L"LOM_HOME", home.wstring()},
                                          {L"HOME", home.wstring()},
                                          {L"PATH", fs::absolute(LOM_TEST_TOOLS).wstring() +
                                                        (path ? L";" + std::wstring(path) : L"")}});
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(stdin_file.empty() ? fs::path("NUL") : stdin_file, false);
    startup.hStdOutput = inheritable(out_file, true);
    startup.hStdError = inheritable(err_file, true);
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, hence the writable buffer. Inheriting has to
    // be on for the three stream handles, and the flag has to say that the environment block is in
    // wide characters.
    const bool started =
        ::CreateProcessW(cli.c_str(), command.data(), nullptr, nullptr, TRUE,
                         CREATE_UNICODE_ENVIRONMENT, env.data(), cwd.c_str(), &startup, &info);
    // The child has its own copies by now. Closing before the test of `started` covers the failed
    // start too.
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) ::CloseHandle(h);
    LomRun r;
    if (!started) return r;
    ::WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(info.hProcess, &code);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    r.exit_code = static_cast<int>(code);
    r.out = slurp(out_file);
    r.err = slurp(err_file);
    return r;
}
#else
// Runs the program once in `cwd` and waits for it. An empty `stdin_file` means no input. Output
// goes to files in `scratch`, not through pipes, so a child that writes a lot cannot block on a
// full pipe. Each run truncates the files of the run before.
LomRun run_lom(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& home,
               const fs::path& stdin_file, const fs::path& scratch) {
    fs::path out_file = scratch / "stdout";
    fs::path err_file = scratch / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string in_path = stdin_file.empty() ? "/dev/null" : stdin_file.string();
    posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // This is the child's whole environment; nothing of the tester's own gets in, unlike on
    // Windows, where single variables are replaced.
    std::vector<std::string> env_store = {"SOURCE_DATE_EPOCH=1078491600",
                                          "LOM_HOME=" + home.string(), "HOME=" + home.string(),
                                          "PATH=/usr/bin:/bin", "LANG=C"};
    // The pointers lead into the strings of env_store, so that vector must be complete before they
    // are taken and must not change until the spawn. The null pointer ends the list; argv below is
    // built the same way.
    std::vector<char*> envp;
    for (auto& e : env_store) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_store = {LOM_CLI};
    argv_store.insert(argv_store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_store) argv.push_back(a.data());
    argv.push_back(nullptr);

    // posix_spawn is given no directory, so the child inherits the current one: it is switched
    // just for the call and put back before the wait. The current directory belongs to the whole
    // process, so two runs must not overlap in threads. LOM_CLI has to be an absolute path, as a
    // relative one would be looked up in `cwd`.
    fs::path old = fs::current_path();
    fs::current_path(cwd);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, LOM_CLI, &actions, nullptr, argv.data(), envp.data());
    fs::current_path(old);
    posix_spawn_file_actions_destroy(&actions);
    LomRun r;
    // Without a child there is nothing to wait for.
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gets 128 plus the signal's number, as in a shell: signal 11 gives
    // 139.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out_file);
    r.err = slurp(err_file);
    return r;
}

#endif

class SiteTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(SiteTest, WritesExpectedFiles) {
    const Fixture& fx = GetParam();
    fs::path scratch =
        fs::temp_directory_path() / ("lom-site-" + fx.name + "-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::path site = scratch / "site";
    fs::path home = scratch / "config";
    fs::copy(fx.input, site, fs::copy_options::recursive);
    // The configuration directory exists for each fixture, empty when the fixture brings none.
    fs::create_directories(home);
    fs::path extras = fx.extras;
    if (!extras.empty() && fs::is_directory(extras / "config")) {
        fs::copy(extras / "config", home, fs::copy_options::recursive);
    }

    std::vector<std::vector<std::string>> commands = {{"build"}};
    if (!extras.empty() && fs::exists(extras / "args")) {
        commands.clear();
        std::istringstream lines(slurp(extras / "args"));
        for (std::string l; std::getline(lines, l);) {
            // Words are split at blanks without any quoting, so an argument cannot contain one. A
            // CR at the line's end counts as a blank and drops out.
            std::istringstream words(l);
            std::vector<std::string> args;
            for (std::string w; words >> w;) args.push_back(w);
            // Blank lines are skipped, so each command has a first word, on which the Windows
            // check of args[0] relies. A file with blank lines alone runs nothing and leaves the
            // exit code at -1.
            if (!args.empty()) commands.push_back(args);
        }
    }
#ifdef _WIN32
    // The Windows build has no watch, serve or check.
    for (const auto& args : commands) {
        if (args[0] == "check" || args[0] == "watch" || args[0] == "serve") {
            GTEST_SKIP() << args[0] << " is not built for Windows";
        }
    }
#endif
    fs::path stdin_file;
    if (!extras.empty() && fs::exists(extras / "stdin")) stdin_file = extras / "stdin";

    LomRun r;
    // The commands share one site and one configuration directory, so a later one sees what the
    // earlier ones wrote.
    for (const auto& args : commands) {
        LomRun one = run_lom(args, site, home, stdin_file, scratch);
        r.exit_code = one.exit_code;
        r.out += one.out;
        r.err += one.err;
    }

    int want_exit = 0;
    if (!extras.empty() && fs::exists(extras / "expected-exit")) {
        want_exit = std::stoi(first_line(extras / "expected-exit"));
    }
    // An expectation, not an assertion: the files are still compared after a wrong exit code.
    EXPECT_EQ(r.exit_code, want_exit) << "stderr:\n" << r.err;
    if (!extras.empty() && fs::exists(extras / "expected-stdout")) {
        EXPECT_EQ(r.out, slurp(extras / "expected-stdout"));
    }
    if (!extras.empty() && fs::exists(extras / "expected-stderr")) {
        EXPECT_EQ(r.err, slurp(extras / "expected-stderr"));
    } else {
        // A fixture without expected-stderr demands silence, so a new message of the program fails
        // it.
        EXPECT_EQ(r.err, "");
    }
    ASSERT_TRUE(fs::is_directory(fx.expected)) << fx.expected;
    // Goes through the expected files only. Other files in the site are no failure; a file that
    // must not be there has to be listed in `absent`.
    for (const auto& e : fs::recursive_directory_iterator(fx.expected)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), fx.expected);
        fs::path got = site / rel;
        ASSERT_TRUE(exists_as_named(got)) << fx.name << ": not written: " << rel;
        EXPECT_EQ(slurp(got), slurp(e.path())) << fx.name << ": differs: " << rel;
    }
    if (!extras.empty() && fs::exists(extras / "absent")) {
        std::istringstream lines(slurp(extras / "absent"));
        for (std::string l; std::getline(lines, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (!l.empty()) {
                EXPECT_FALSE(exists_as_named(site / l)) << fx.name << ": written: " << l;
            }
        }
    }
    // Covers the whole scratch directory, the configuration included: no name with ".lomtmp" in it
    // may be left after the runs.
    for (const auto& e : fs::recursive_directory_iterator(scratch)) {
        EXPECT_EQ(e.path().string().find(".lomtmp"), std::string::npos) << e.path();
    }
    // On Windows a program started in the site (the editor) holds its directory for as long
    // as it runs.
    std::error_code ec;
    // The comma expression ignores the count remove_all returns and tests its error code, so the
    // loop ends at the first success. It sleeps 100 times 50 ms at most, about 5 seconds, and then
    // gives up without failing the test.
    for (int i = 0; i < 100 && (fs::remove_all(scratch, ec), ec); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

INSTANTIATE_TEST_SUITE_P(Sites, SiteTest, ::testing::ValuesIn(fixtures()),
                         [](const ::testing::TestParamInfo<Fixture>& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "my-site" becomes "my_site". Two folders that differ only
                             // in such characters would get the same name, which it rejects.
                             std::string n = param.param.name;
                             for (char& c : n) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // can have for bytes above 127.
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return n;
                         });

}  // namespace
