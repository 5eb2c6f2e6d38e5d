// SFTP through OpenSSH's own client in batch mode: it renames over an existing file with the
// server's atomic rename (posix-rename@openssh.com), and it reads the user's SSH configuration
// (host aliases, keys, agent, jump hosts) and known_hosts as the user's ssh does.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <set>

#include "publish/transport.h"

extern char** environ;

namespace lom {

namespace {

/// One argument of an sftp batch line. Unquoted, with every character of sftp's own syntax
/// (blanks, quotes, "\\", the pattern characters of put's local name) after a "\\": within
/// quotes sftp would keep a pattern's "\\".
std::string quoted(const std::string& s) {
    std::string q;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || u >= 0x80 || c == '/' || c == '.' || c == '_' || c == '-')) {
            q += '\\';
        }
        q += c;
    }
    return q;
}

/// A remote name as an argument; one relative to the login folder begins with "./", so that
/// no name reads as an option.
std::string remote_arg(const std::string& remote) {
    return quoted(remote.empty() || remote.front() == '/' ? remote : "./" + remote);
}

std::string parent_of(const std::string& remote) {
    const std::size_t slash = remote.rfind('/');
    if (slash == std::string::npos || slash == 0) return {};
    return remote.substr(0, slash);
}

struct Command {
    enum class Kind { kOther, kPut, kRename, kRemove };
    Kind kind = Kind::kOther;
    std::size_t index = 0;
};

class SftpTransport : public Transport {
  public:
    SftpTransport(const Destination& d, std::vector<std::string> command)
        : d_(d), command_(std::move(command)) {
        if (command_.empty()) command_ = {"sftp"};
    }

    bool run(const std::vector<Upload>& uploads, const std::vector<std::string>& removals,
             TransferEvents& events, std::string* failure) override;

  private:
    std::vector<std::string> arguments() const;
    bool start(std::string* failure);
    /// Removes a temporary file that a failed upload left, over a connection of its own.
    bool remove_left(const std::string& tmp) const;
    void queue_upload(const Upload& u, std::size_t i);
    void queue_removal(const std::string& r, std::size_t j);
    void queue(const std::string& line, Command c);
    /// Writes what is queued as far as the pipe takes it.
    void flush_input();
    void close_input();
    std::string answer() const;

    Destination d_;
    std::vector<std::string> command_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string pending_input_;
    std::deque<Command> commands_;  // sent, not yet seen to start
    std::set<std::string> made_dirs_;
    std::string err_text_;
};

std::vector<std::string> SftpTransport::arguments() const {
    std::vector<std::string> args = command_;
    args.insert(args.end(), {// Batch mode would forbid the terminal prompt for a
                             // password or passphrase; the first value of an option
                             // counts, so this comes before -b.
                             "-o", "BatchMode=no",
                             // An unknown or changed host key refuses; never added on
                             // trust.
                             "-o", "StrictHostKeyChecking=yes"});
    if (d_.port != 0) {
        args.push_back("-P");
        args.push_back(std::to_string(d_.port));
    }
    args.push_back("-b");
    args.push_back("-");
    args.push_back("--");
    args.push_back(d_.user.empty() ? d_.host : d_.user + "@" + d_.host);
    return args;
}

bool SftpTransport::start(std::string* failure) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
        *failure = std::string("Cannot start sftp: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> args = arguments();
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        posix_spawn_file_actions_addclose(&fa, fd);
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own: Ctrl-C stops the publish after the current file, not the client in
    // the middle of it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const int rc = posix_spawnp(&pid_, command_[0].c_str(), &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    if (rc != 0) {
        pid_ = -1;
        *failure = "Cannot start " + command_[0] +
                   " (the OpenSSH client, Debian's openssh-client): " + std::strerror(rc);
        return false;
    }
    ::fcntl(in_, F_SETFL, ::fcntl(in_, F_GETFL) | O_NONBLOCK);
    ::signal(SIGPIPE, SIG_IGN);
    return true;
}

void SftpTransport::queue(const std::string& line, Command c) {
    pending_input_ += line;
    pending_input_ += '\n';
    commands_.push_back(c);
}

void SftpTransport::queue_upload(const Upload& u, std::size_t i) {
    // Folders first, each once; one that is there already is no failure ("-").
    std::vector<std::string> dirs;
    for (std::string dir = parent_of(u.remote); !dir.empty() && made_dirs_.count(dir) == 0;
         dir = parent_of(dir)) {
        dirs.push_back(dir);
    }
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
        made_dirs_.insert(*it);
        queue("-mkdir " + remote_arg(*it), {});
    }
    const std::string tmp = remote_arg(temporary_remote(u.remote));
    queue("put " + quoted(u.local) + " " + tmp, {Command::Kind::kPut, i});
    queue("rename " + tmp + " " + remote_arg(u.remote), {Command::Kind::kRename, i});
}

void SftpTransport::queue_removal(const std::string& r, std::size_t j) {
    queue("rm " + remote_arg(r), {Command::Kind::kRemove, j});
}

void SftpTransport::flush_input() {
    while (in_ >= 0 && !pending_input_.empty()) {
        const ssize_t n = ::write(in_, pending_input_.data(), pending_input_.size());
        if (n <= 0) return;
        pending_input_.erase(0, static_cast<std::size_t>(n));
    }
}

void SftpTransport::close_input() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
}

std::string SftpTransport::answer() const {
    std::string a = err_text_;
    while (!a.empty() && (a.back() == '\n' || a.back() == '\r')) a.pop_back();
    // The client's lines, one after the other; the mkdir of a folder that is there is no news.
    std::string out;
    std::size_t pos = 0;
    while (pos <= a.size()) {
        std::size_t end = a.find('\n', pos);
        if (end == std::string::npos) end = a.size();
        std::string line = a.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("remote mkdir", 0) == 0) continue;
        if (!out.empty()) out += "; ";
        out += line;
    }
    return out.empty() ? "the connection ended" : out;
}

bool SftpTransport::remove_left(const std::string& tmp) const {
    int in[2];
    if (pipe(in) != 0) return false;
    std::vector<std::string> args = arguments();
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, in[0]);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0].c_str(), &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    ::close(in[0]);
    const std::string line = "rm " + remote_arg(tmp) + "\n";
    const bool written = ::write(in[1], line.data(), line.size()) == ssize_t(line.size());
    ::close(in[1]);
    if (rc != 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SftpTransport::run(const std::vector<Upload>& uploads,
                        const std::vector<std::string>& removals, TransferEvents& events,
                        std::string* failure) {
    if (!start(failure)) return false;
    const std::string where = d_.address;
    // One file ahead, so that the client never waits for its next line, and a stop ends
    // after the file being sent and the one after it.
    constexpr std::size_t kAhead = 1;
    std::size_t fed = 0, fed_removals = 0, started_uploads = 0;
    bool stopping = false;
    auto feed = [&] {
        while (!stopping && fed < uploads.size() && fed < started_uploads + kAhead) {
            queue_upload(uploads[fed], fed);
            ++fed;
        }
        if (!stopping && fed == uploads.size()) {
            while (fed_removals < removals.size()) {
                queue_removal(removals[fed_removals], fed_removals);
                ++fed_removals;
            }
        }
        flush_input();
        if (pending_input_.empty() &&
            (stopping || (fed == uploads.size() && fed_removals == removals.size()))) {
            close_input();
        }
    };
    // What started last, so that a failure can name it.
    Command current;
    bool have_current = false;
    auto finish = [&](const Command& c) {
        if (c.kind == Command::Kind::kRename) events.sent(c.index);
        if (c.kind == Command::Kind::kRemove) events.removed(c.index);
    };
    feed();
    std::string out_text;
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        pollfd fds[3];
        nfds_t n = 0;
        if (out_open) fds[n++] = {out_, POLLIN, 0};
        if (err_open) fds[n++] = {err_, POLLIN, 0};
        const bool want_write = in_ >= 0 && !pending_input_.empty();
        if (want_write) fds[n++] = {in_, POLLOUT, 0};
        if (::poll(fds, n, -1) < 0) {
            if (errno == EINTR) {
                if (!stopping && events.stop()) {
                    stopping = true;
                    feed();
                }
                continue;
            }
            break;
        }
        char buf[4096];
        for (nfds_t k = 0; k < n; ++k) {
            if (fds[k].revents == 0) continue;
            if (fds[k].fd == in_) {
                flush_input();
                continue;
            }
            const ssize_t got = ::read(fds[k].fd, buf, sizeof buf);
            if (got <= 0) {
                if (fds[k].fd == out_) out_open = false;
                if (fds[k].fd == err_) err_open = false;
                continue;
            }
            if (fds[k].fd == err_) {
                err_text_.append(buf, static_cast<std::size_t>(got));
                continue;
            }
            out_text.append(buf, static_cast<std::size_t>(got));
            std::size_t nl;
            while ((nl = out_text.find('\n')) != std::string::npos) {
                const std::string line = out_text.substr(0, nl);
                out_text.erase(0, nl + 1);
                // The client echoes each command as it begins it: the one before is done.
                if (line.rfind("sftp> ", 0) != 0 || commands_.empty()) continue;
                if (have_current) finish(current);
                current = commands_.front();
                commands_.pop_front();
                have_current = true;
                err_text_.clear();
                if (current.kind == Command::Kind::kPut) {
                    events.starting(current.index);
                    ++started_uploads;
                    if (!stopping && events.stop()) stopping = true;
                    feed();
                }
            }
        }
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    close_input();
    ::close(out_);
    ::close(err_);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && commands_.empty()) {
        if (have_current) finish(current);
        return true;
    }
    const std::string said = answer();
    if (said.find("Host key verification failed") != std::string::npos) {
        *failure = where + ": the server's host key is unknown or has changed, so lom does not " +
                   "trust it. Check the key with the server's owner and add it to " +
                   "~/.ssh/known_hosts (one connection with ssh asks), then publish again. (" +
                   said + ")";
        return false;
    }
    if (!have_current) {
        *failure = "Cannot connect to " + where + ": " + said;
        return false;
    }
    switch (current.kind) {
        case Command::Kind::kPut:
        case Command::Kind::kRename: {
            const std::string tmp = temporary_remote(uploads[current.index].remote);
            *failure = "Cannot send " + uploads[current.index].local + " to " + where + ": " + said;
            if (!remove_left(tmp)) {
                *failure += " (its temporary file " + tmp +
                            " may remain on the server; the next publish replaces it)";
            }
            break;
        }
        case Command::Kind::kRemove:
            *failure = "Cannot remove " + removals[current.index] + " from " + where + ": " + said;
            break;
        case Command::Kind::kOther:
            *failure = "Cannot publish to " + where + ": " + said;
            break;
    }
    return false;
}

}  // namespace

std::string temporary_remote(const std::string& remote) {
    const std::size_t slash = remote.rfind('/');
    const std::size_t cut = slash == std::string::npos ? 0 : slash + 1;
    return remote.substr(0, cut) + "." + remote.substr(cut) + ".lom-part";
}

std::unique_ptr<Transport> make_sftp_transport(const Destination& d,
                                               std::vector<std::string> command) {
    return std::make_unique<SftpTransport>(d, std::move(command));
}

}  // namespace lom
