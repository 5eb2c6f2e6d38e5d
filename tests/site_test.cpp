// Whole-program fixtures: each folder of tests/sites (and the bundled example) is copied to a
// scratch directory, `lom` runs there, and the files it writes must equal the expected bytes.
//
// A fixture folder holds: input/ (the site directory), expected/ (files that must be there
// afterwards, byte for byte), and optionally args (the lom arguments, default "build"; one
// command a line, run in turn, their outputs joined and the last exit status kept), stdin,
// config/ (the configuration directory), expected-stdout, expected-stderr, expected-exit
// (default 0) and absent (paths, one a line, that must not exist afterwards).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string first_line(const fs::path& p) {
    std::string s = slurp(p);
    std::size_t e = s.find_first_of("\r\n");
    return e == std::string::npos ? s : s.substr(0, e);
}

struct Fixture {
    std::string name;
    fs::path input, expected, extras;
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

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
    std::sort(dirs.begin(), dirs.end());
    for (const auto& d : dirs) {
        out.push_back({d.filename().string(), d / "input", d / "expected", d});
    }
    return out;
}

struct LomRun {
    int exit_code = -1;
    std::string out, err;
};

LomRun run_lom(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& home,
            const fs::path& stdin_file, const fs::path& scratch) {
    fs::path out_file = scratch / "stdout";
    fs::path err_file = scratch / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string in_path = stdin_file.empty() ? "/dev/null" : stdin_file.string();
    posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> env_store = {"SOURCE_DATE_EPOCH=1078491600",
                                          "LOM_HOME=" + home.string(), "HOME=" + home.string(),
                                          "PATH=/usr/bin:/bin", "LANG=C"};
    std::vector<char*> envp;
    for (auto& e : env_store) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_store = {LOM_CLI};
    argv_store.insert(argv_store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_store) argv.push_back(a.data());
    argv.push_back(nullptr);

    fs::path old = fs::current_path();
    fs::current_path(cwd);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, LOM_CLI, &actions, nullptr, argv.data(), envp.data());
    fs::current_path(old);
    posix_spawn_file_actions_destroy(&actions);
    LomRun r;
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(out_file);
    r.err = slurp(err_file);
    return r;
}

class SiteTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(SiteTest, WritesExpectedFiles) {
    const Fixture& fx = GetParam();
    fs::path scratch = fs::temp_directory_path() /
                       ("lom-site-" + fx.name + "-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::path site = scratch / "site";
    fs::path home = scratch / "config";
    fs::copy(fx.input, site, fs::copy_options::recursive);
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
            std::istringstream words(l);
            std::vector<std::string> args;
            for (std::string w; words >> w;) args.push_back(w);
            if (!args.empty()) commands.push_back(args);
        }
    }
    fs::path stdin_file;
    if (!extras.empty() && fs::exists(extras / "stdin")) stdin_file = extras / "stdin";

    LomRun r;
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
    EXPECT_EQ(r.exit_code, want_exit) << "stderr:\n" << r.err;
    if (!extras.empty() && fs::exists(extras / "expected-stdout")) {
        EXPECT_EQ(r.out, slurp(extras / "expected-stdout"));
    }
    if (!extras.empty() && fs::exists(extras / "expected-stderr")) {
        EXPECT_EQ(r.err, slurp(extras / "expected-stderr"));
    } else {
        EXPECT_EQ(r.err, "");
    }
    ASSERT_TRUE(fs::is_directory(fx.expected)) << fx.expected;
    for (const auto& e : fs::recursive_directory_iterator(fx.expected)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), fx.expected);
        fs::path got = site / rel;
        ASSERT_TRUE(fs::exists(got)) << fx.name << ": not written: " << rel;
        EXPECT_EQ(slurp(got), slurp(e.path())) << fx.name << ": differs: " << rel;
    }
    if (!extras.empty() && fs::exists(extras / "absent")) {
        std::istringstream lines(slurp(extras / "absent"));
        for (std::string l; std::getline(lines, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (!l.empty()) {
                EXPECT_FALSE(fs::exists(site / l)) << fx.name << ": written: " << l;
            }
        }
    }
    for (const auto& e : fs::recursive_directory_iterator(scratch)) {
        EXPECT_EQ(e.path().string().find(".lomtmp"), std::string::npos) << e.path();
    }
    fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(Sites, SiteTest, ::testing::ValuesIn(fixtures()),
                         [](const ::testing::TestParamInfo<Fixture>& param) {
                             std::string n = param.param.name;
                             for (char& c : n) {
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return n;
                         });

}  // namespace
