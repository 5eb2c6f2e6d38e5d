#include "shell/publishrun.h"

#include "base/reporter.h"

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <vector>

#include "base/paths.h"
#include "base/process.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;
#endif

namespace lom {

namespace {

// One line the publisher writes for the desktop ("status TEXT", "message TEXT", "summary
// TEXT", "password WHO"), passed on; the answer to write back when it asked for one.
std::optional<std::string> relay(const std::string& line, Reporter& reporter, std::string& summary,
                                 const AskPassword& ask_password) {
    const std::size_t blank = line.find(' ');
    const std::string kind = line.substr(0, blank);
    const std::string text = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (kind == "status") {
        reporter.status(text);
    } else if (kind == "message") {
        reporter.message(nullptr, text);
    } else if (kind == "summary") {
        summary = text;
    } else if (kind == "password") {
        std::optional<std::string> answer;
        if (ask_password) answer = ask_password(text);
        return answer.value_or("") + "\n";
    }
    return std::nullopt;
}

}  // namespace

#ifdef _WIN32
std::string default_publisher() {
    wchar_t self[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    if (n == 0 || n >= MAX_PATH * 4) return "lom-publish.exe";
    const std::filesystem::path dir = std::filesystem::path(std::wstring(self, n)).parent_path();
    // Beside the program, as installed; in the build tree it is in cli/.
    for (const wchar_t* rel : {L"lom-publish.exe", L"..\\cli\\lom-publish.exe"}) {
        const std::filesystem::path p = (dir / rel).lexically_normal();
        if (GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES) {
            return utf8_from_wide(p.native());
        }
    }
    return utf8_from_wide((dir / L"lom-publish.exe").native());
}

namespace {

/// This process's environment with LOM_HOME set to `config_dir`, as CreateProcessW takes it.
std::wstring environment_with_home(const std::string& config_dir) {
    std::wstring block;
    if (wchar_t* env = GetEnvironmentStringsW()) {
        for (const wchar_t* e = env; *e != L'\0'; e += std::wcslen(e) + 1) {
            const std::wstring entry(e);
            std::wstring name = entry.substr(0, entry.find(L'='));
            for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
            if (name == L"LOM_HOME") continue;
            block += entry;
            block += L'\0';
        }
        FreeEnvironmentStringsW(env);
    }
    block += L"LOM_HOME=" + wide_from_bytes(config_dir);
    block += L'\0';
    return block;
}

/// Reads what a pipe holds now without waiting; false once it has ended.
bool read_ready(HANDLE h, std::string& to) {
    DWORD avail = 0;
    if (!PeekNamedPipe(h, nullptr, 0, nullptr, &avail, nullptr)) return false;
    while (avail > 0) {
        char buf[4096];
        DWORD got = 0;
        const DWORD want = avail < sizeof buf ? avail : static_cast<DWORD>(sizeof buf);
        if (!ReadFile(h, buf, want, &got, nullptr) || got == 0) return false;
        to.append(buf, got);
        avail -= got;
    }
    return true;
}

}  // namespace

bool run_publisher(const std::string& publisher, const std::string& site_dir,
                   const std::string& config_dir, Reporter& reporter,
                   const AskPassword& ask_password) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE in_r = nullptr, in_w = nullptr, out_r = nullptr, out_w = nullptr, err_r = nullptr,
           err_w = nullptr;
    if (!CreatePipe(&in_r, &in_w, &inherit, 0) || !CreatePipe(&out_r, &out_w, &inherit, 0) ||
        !CreatePipe(&err_r, &err_w, &inherit, 0)) {
        reporter.message(nullptr,
                         "Cannot start lom-publish: error " + std::to_string(GetLastError()));
        for (HANDLE h : {in_r, in_w, out_r, out_w, err_r, err_w}) {
            if (h != nullptr) CloseHandle(h);
        }
        return false;
    }
    for (HANDLE h : {in_w, out_r, err_r}) SetHandleInformation(h, HANDLE_FLAG_INHERIT, 0);
    std::wstring line = wide_from_bytes(
        windows_command_line({publisher, "publish", "--for-desktop", "--", site_dir}));
    std::wstring env = environment_with_home(config_dir);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in_r;
    si.hStdOutput = out_w;
    si.hStdError = err_w;
    PROCESS_INFORMATION pi{};
    // A console of its own, never shown, so that Escape can reach it as a Ctrl-C.
    const bool started =
        !line.empty() && CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, env.data(),
                                        nullptr, &si, &pi) != 0;
    const DWORD start_error = GetLastError();
    for (HANDLE h : {in_r, out_w, err_w}) CloseHandle(h);
    if (!started) {
        for (HANDLE h : {in_w, out_r, err_r}) CloseHandle(h);
        reporter.message(nullptr,
                         "Cannot start " + publisher + ": error " + std::to_string(start_error));
        return false;
    }
    CloseHandle(pi.hThread);

    std::string out_text, err_text, summary;
    bool out_open = true, err_open = true, interrupted = false;
    auto on_line = [&](const std::string& l) {
        if (const std::optional<std::string> reply = relay(l, reporter, summary, ask_password)) {
            DWORD n = 0;
            // A publisher that has gone says why at its end.
            WriteFile(in_w, reply->data(), static_cast<DWORD>(reply->size()), &n, nullptr);
        }
    };
    auto lines = [&](std::string& text, bool is_out) {
        for (std::size_t nl; (nl = text.find('\n')) != std::string::npos;) {
            std::string l = text.substr(0, nl);
            text.erase(0, nl + 1);
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (is_out) {
                on_line(l);
            } else if (!l.empty()) {
                reporter.message(nullptr, l);
            }
        }
    };
    while (out_open || err_open) {
        const std::size_t had = out_text.size() + err_text.size();
        if (out_open) out_open = read_ready(out_r, out_text);
        if (err_open) err_open = read_ready(err_r, err_text);
        const bool got = out_text.size() + err_text.size() != had;
        lines(out_text, true);
        lines(err_text, false);
        reporter.pump();
        if (reporter.cancel_requested() && !interrupted) {
            interrupted = true;
            // Ctrl-C on the publisher's console: it ends after the file being sent. This
            // program ignores it; the sftp client has a group of its own that it does not reach.
            if (AttachConsole(pi.dwProcessId)) {
                SetConsoleCtrlHandler(nullptr, TRUE);
                GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
                FreeConsole();
            }
        }
        // Short waits, so that the window stays alive and Escape is seen.
        if (!got) Sleep(20);
    }
    CloseHandle(in_w);
    CloseHandle(out_r);
    CloseHandle(err_r);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    reporter.status(summary);
    return code == 0;
}
#else
std::string default_publisher() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "lom-publish";
    const std::filesystem::path dir = self.parent_path();
    for (const char* rel : {"../libexec/lom/lom-publish", "lom-publish", "../cli/lom-publish"}) {
        const std::filesystem::path p = (dir / rel).lexically_normal();
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return (dir / "../libexec/lom/lom-publish").lexically_normal().string();
}

bool run_publisher(const std::string& publisher, const std::string& site_dir,
                   const std::string& config_dir, Reporter& reporter,
                   const AskPassword& ask_password) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
        reporter.message(nullptr, std::string("Cannot start lom-publish: ") + std::strerror(errno));
        return false;
    }
    std::vector<std::string> args = {publisher, "publish", "--for-desktop", "--", site_dir};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The same configuration directory as the program's, whatever the environment says.
    std::vector<std::string> env_words;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "LOM_HOME=", 9) != 0) env_words.emplace_back(*e);
    }
    env_words.push_back("LOM_HOME=" + config_dir);
    std::vector<char*> envp;
    for (std::string& e : env_words) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        posix_spawn_file_actions_addclose(&fa, fd);
    }
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, publisher.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        ::close(err[0]);
        reporter.message(nullptr, "Cannot start " + publisher + ": " + std::strerror(rc));
        return false;
    }
    ::signal(SIGPIPE, SIG_IGN);

    std::string out_text, err_text, summary;
    bool out_open = true, err_open = true, interrupted = false;
    auto on_line = [&](const std::string& line) {
        if (const std::optional<std::string> reply = relay(line, reporter, summary, ask_password)) {
            if (::write(in[1], reply->data(), reply->size()) < 0) {
                // The publisher has gone; its end says why.
            }
        }
    };
    while (out_open || err_open) {
        pollfd fds[2];
        nfds_t n = 0;
        if (out_open) fds[n++] = {out[0], POLLIN, 0};
        if (err_open) fds[n++] = {err[0], POLLIN, 0};
        // Short waits, so that the window stays alive and Escape is seen.
        const int ready = ::poll(fds, n, 50);
        reporter.pump();
        if (reporter.cancel_requested() && !interrupted) {
            interrupted = true;
            ::kill(pid, SIGINT);
        }
        if (ready <= 0) continue;
        char buf[4096];
        for (nfds_t k = 0; k < n; ++k) {
            if (fds[k].revents == 0) continue;
            const ssize_t got = ::read(fds[k].fd, buf, sizeof buf);
            const bool is_out = fds[k].fd == out[0];
            if (got <= 0) {
                (is_out ? out_open : err_open) = false;
                continue;
            }
            std::string& text = is_out ? out_text : err_text;
            text.append(buf, static_cast<std::size_t>(got));
            for (std::size_t nl; (nl = text.find('\n')) != std::string::npos;) {
                std::string line = text.substr(0, nl);
                text.erase(0, nl + 1);
                if (is_out) {
                    on_line(line);
                } else if (!line.empty()) {
                    reporter.message(nullptr, line);
                }
            }
        }
    }
    ::close(in[1]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    reporter.status(summary);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

}  // namespace lom
