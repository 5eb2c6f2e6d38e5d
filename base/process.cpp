#include "base/process.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/config.h"
#include "base/paths.h"
#include "base/text.h"

namespace lom {

namespace {

// On Windows a backslash separates directories (c:\tools\ed.exe), so outside quotes it is
// an ordinary character.
#ifdef _WIN32
constexpr bool kBackslashEscapes = false;
#else
constexpr bool kBackslashEscapes = true;
#endif

}  // namespace

std::optional<std::vector<std::string>> split_command(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote == '\'') {
            if (c == '\'') {
                quote = 0;
            } else {
                word += c;
            }
        } else if (quote == '"') {
            if (c == '"') {
                quote = 0;
            } else if (c == '\\' && i + 1 < text.size() &&
                       (text[i + 1] == '"' || text[i + 1] == '\\')) {
                word += text[++i];
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else if (c == '\'' || c == '"') {
            quote = c;
            in_word = true;
        } else if (c == '\\' && i + 1 < text.size() && kBackslashEscapes) {
            word += text[++i];
            in_word = true;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quote != 0) return std::nullopt;
    if (in_word) words.push_back(std::move(word));
    return words;
}

std::string windows_command_line(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty() || argv[0].find('"') != std::string::npos) return {};
    // The program name ends at the closing quote, backslashes and all.
    std::string line = '"' + argv[0] + '"';
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        line += ' ';
        if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += arg;
            continue;
        }
        line += '"';
        std::size_t slashes = 0;
        for (char c : arg) {
            if (c == '\\') {
                ++slashes;
                continue;
            }
            // Backslashes are literal unless a quote follows: then each is doubled, and the
            // quote itself escaped.
            line.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
            line += c;
            slashes = 0;
        }
        // Before the closing quote the backslashes are doubled, so that it stays a quote.
        line.append(slashes * 2, '\\');
        line += '"';
    }
    return line;
}

#ifdef _WIN32

namespace {

bool ends_with_ci(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && equals_ci(s.substr(s.size() - tail.size()), tail);
}

// The full path of the program as CreateProcessW would find it: the name as given when it has
// a directory, else the directory of this program, the current one, the system's and PATH;
// ".exe" added when the name has no extension.
std::wstring find_program(const std::string& name) {
    const std::wstring w = wide_from_bytes(name);
    std::wstring out(MAX_PATH, L'\0');
    for (int i = 0; i < 2; ++i) {
        const DWORD n = ::SearchPathW(nullptr, w.c_str(), L".exe", static_cast<DWORD>(out.size()),
                                      out.data(), nullptr);
        if (n == 0) return {};
        if (n < out.size()) {
            out.resize(n);
            return out;
        }
        out.resize(n + 1);
    }
    return {};
}

}  // namespace

bool start_detached(const std::vector<std::string>& argv, const std::string& working_dir) {
    if (argv.empty() || argv[0].empty()) return false;
    const std::wstring program = find_program(argv[0]);
    if (program.empty()) return false;
    const std::string shown = utf8_from_wide(program);
    if (ends_with_ci(shown, ".bat") || ends_with_ci(shown, ".cmd")) {
        // cmd.exe reads the command line again by rules of its own, which no quoting for the
        // C runtime survives: refuse what it would take as an operator or a variable.
        for (std::size_t i = 1; i < argv.size(); ++i) {
            for (char c : argv[i]) {
                if (std::string_view("\"%!^&|<>()").find(c) != std::string_view::npos ||
                    static_cast<unsigned char>(c) < 0x20) {
                    return false;
                }
            }
        }
    }
    std::vector<std::string> words = argv;
    words[0] = shown;
    const std::string line = windows_command_line(words);
    if (line.empty()) return false;
    std::wstring command = wide_from_bytes(line);
    const std::wstring dir = wide_from_bytes(working_dir);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The program's own name is passed, so that the system does not guess where the name in
    // the command line ends.
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE,
                          DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT,
                          nullptr, working_dir.empty() ? nullptr : dir.c_str(), &startup, &info)) {
        return false;
    }
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return true;
}

std::string program_path() {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n == 0) return {};
        if (n < self.size()) {
            self.resize(n);
            return utf8_from_wide(self);
        }
        self.resize(self.size() * 2);
    }
}

std::string system_error_text(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring w = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
    if (text != nullptr) ::LocalFree(text);
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n' || w.back() == L'.')) {
        w.pop_back();
    }
    return w.empty() ? "error " + std::to_string(code) : utf8_from_wide(w);
}

std::optional<int> run_in_this_console(const std::vector<std::string>& argv, std::string* why) {
    const std::wstring program = wide_from_bytes(argv.at(0));
    std::wstring command = wide_from_bytes(windows_command_line(argv));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &info)) {
        *why = "Cannot start " + argv[0] + ": " + system_error_text(::GetLastError());
        return std::nullopt;
    }
    ::CloseHandle(info.hThread);
    // A Ctrl-C reaches every program of the console: the other ends on it as it should, and
    // this one waits for that rather than leaving it behind.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    DWORD status = 0;
    const bool ended = ::WaitForSingleObject(info.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                       ::GetExitCodeProcess(info.hProcess, &status) != 0;
    const DWORD error = ::GetLastError();
    ::CloseHandle(info.hProcess);
    // A status made up here would be a failure that no message explains.
    if (!ended) {
        *why = "Cannot learn how " + argv[0] + " ended: " + system_error_text(error);
        return std::nullopt;
    }
    return static_cast<int>(status);
}

std::vector<std::string> program_arguments(int argc, char** argv) {
    int n = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    std::vector<std::string> out;
    if (wide == nullptr || n != argc) {
        // Not the command line argv came from: keep argv.
        if (wide != nullptr) ::LocalFree(wide);
        for (int i = 0; i < argc; ++i) out.emplace_back(argv[i]);
        return out;
    }
    for (int i = 0; i < n; ++i) out.push_back(utf8_from_wide(wide[i]));
    ::LocalFree(wide);
    return out;
}

void binary_standard_streams() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

#else

bool start_detached(const std::vector<std::string>& argv, const std::string& working_dir) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    std::vector<std::string> store = argv;
    for (auto& a : store) args.push_back(a.data());
    args.push_back(nullptr);
    // A double fork leaves the program to init, so no zombie is left while we run on.
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        setsid();
        // Only the middle child moves; this process keeps its own directory.
        if (!working_dir.empty() && chdir(working_dir.c_str()) != 0) _exit(126);
        pid_t pid = 0;
        int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
        _exit(rc == 0 ? 0 : 127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string program_path() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void binary_standard_streams() {}

#endif

std::vector<std::string> editor_command(const Settings& settings) {
    std::vector<std::string_view> candidates;
    std::optional<std::string> set = settings.get("editor");
    if (set) candidates.push_back(*set);
    const std::optional<std::string> visual = environment_variable("VISUAL");
    if (visual) candidates.push_back(*visual);
    const std::optional<std::string> editor = environment_variable("EDITOR");
    if (editor) candidates.push_back(*editor);
    for (std::string_view c : candidates) {
        auto words = split_command(c);
        if (words && !words->empty()) return *words;
    }
#ifdef _WIN32
    return {"notepad"};
#else
    return {"xdg-open"};
#endif
}

}  // namespace lom
