#include "shell/publishrun.h"

#include "base/reporter.h"

#ifndef _WIN32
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

#ifdef _WIN32
std::string default_publisher() { return {}; }

bool run_publisher(const std::string&, const std::string&, const std::string&, Reporter& reporter,
                   const AskPassword&) {
    reporter.message(nullptr,
                     "Publishing needs lom-publish, which this Windows build does not have yet; "
                     "an FTP list entry with a command line starts that command");
    return false;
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
            const std::string reply = answer.value_or("") + "\n";
            if (::write(in[1], reply.data(), reply.size()) < 0) {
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
