#include "cli/helper.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "base/paths.h"
#include "base/process.h"
#include "cli/common.h"

namespace lom::cli {

#ifdef _WIN32

namespace {

/// The helper beside lom.exe.
std::wstring helper_path(const std::string& name) {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n == 0) return wide_from_bytes(name + ".exe");
        if (n < self.size()) {
            self.resize(n);
            break;
        }
        self.resize(self.size() * 2);
    }
    return (std::filesystem::path(self).parent_path() / (wide_from_bytes(name) + L".exe"))
        .wstring();
}

/// The system's text for an error code of its own, without the line break it ends with.
std::string system_error(DWORD code) {
    wchar_t* text = nullptr;
    ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = text != nullptr ? utf8_from_wide(text) : "error " + std::to_string(code);
    if (text != nullptr) ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) {
        out.pop_back();
    }
    return out;
}

}  // namespace

int run_helper(const std::string& name, const std::vector<std::string>& args) {
    // Windows cannot replace a process by another: the helper runs in this console, with
    // these standard handles, and its exit status becomes this one's.
    const std::wstring program = helper_path(name);
    std::vector<std::string> words = {utf8_from_wide(program)};
    words.insert(words.end(), args.begin(), args.end());
    std::wstring command = wide_from_bytes(windows_command_line(words));
    std::cout.flush();
    std::cerr.flush();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &info)) {
        const std::string why = system_error(::GetLastError());
        StderrReporter reporter;
        reporter.message(nullptr, "Cannot start " + words[0] + ": " + why);
        return 1;
    }
    ::CloseHandle(info.hThread);
    // A Ctrl-C reaches every program of the console: the helper ends on it as it should, and
    // this one waits for that rather than leaving it behind.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    ::WaitForSingleObject(info.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(info.hProcess, &status);
    ::CloseHandle(info.hProcess);
    return static_cast<int>(status);
}

#else

namespace {

/// The helper beside the installed lom (in its libexec directory), else beside lom itself
/// (the build tree).
std::string helper_path(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return name;
    const std::filesystem::path dir = self.parent_path();
    const std::filesystem::path installed = dir / LOM_LIBEXEC_FROM_BIN / name;
    if (::access(installed.c_str(), X_OK) == 0) return installed.lexically_normal().string();
    return (dir / name).string();
}

}  // namespace

int run_helper(const std::string& name, const std::vector<std::string>& args) {
    const std::string path = helper_path(name);
    std::vector<std::string> words = {path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::cout.flush();
    ::execv(path.c_str(), argv.data());
    const std::string why = std::strerror(errno);
    StderrReporter reporter;
    reporter.message(nullptr, "Cannot start " + path + ": " + why);
    return 1;
}

#endif

}  // namespace lom::cli
