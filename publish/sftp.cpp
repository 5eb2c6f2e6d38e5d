// SFTP through OpenSSH's own client in batch mode: it renames over an existing file with the
// server's atomic rename (posix-rename@openssh.com), and it reads the user's SSH configuration
// (host aliases, keys, agent, jump hosts) and known_hosts as the user's ssh does.
#ifdef _WIN32
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/paths.h"
#include "base/process.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <set>

#include "publish/transport.h"

#ifndef _WIN32
extern char** environ;
#endif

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

#ifdef _WIN32
/// What the reading threads of the clients' pipes hand to the publishing thread.
struct PipeEvent {
    std::size_t lane = 0;
    int kind = 0;       // 0 out, 1 err
    std::string bytes;  // empty: the pipe ended
};
struct PipeEvents {
    std::mutex m;
    std::condition_variable cv;
    std::deque<PipeEvent> q;
};

/// Reads a pipe to its end on a thread of its own: Windows has no poll for pipes.
void read_pipe(HANDLE h, std::size_t lane, int kind, PipeEvents* to) {
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) {
        std::lock_guard<std::mutex> lock(to->m);
        to->q.push_back({lane, kind, std::string(buf, got)});
        to->cv.notify_one();
    }
    CloseHandle(h);
    std::lock_guard<std::mutex> lock(to->m);
    to->q.push_back({lane, kind, {}});
    to->cv.notify_one();
}
#endif

/// One sftp client and its connection.
struct Lane {
#ifdef _WIN32
    HANDLE process = nullptr;
    HANDLE in = nullptr;
    std::thread readers[2];
#else
    pid_t pid = -1;
    int in = -1, out = -1, err = -1;
#endif
    std::string pending_input, out_text, err_text;
    std::deque<Command> commands;  // sent, not yet seen to begin
    Command current;
    bool have_current = false;
    bool connected = false;       // it began a command: the login is done
    std::deque<std::size_t> fed;  // uploads fed and not yet confirmed, in order
    bool marked = false;          // a marker follows its last command
    bool out_open = true, err_open = true, exited = false;
    int status = 0;
    std::set<std::string> made_dirs;

    void queue(const std::string& line, Command c) {
        pending_input += line;
        pending_input += '\n';
        commands.push_back(c);
    }
#ifdef _WIN32
    bool input_open() const { return in != nullptr; }
    /// Writes what is queued; the pipe's buffer holds far more than the few lines queued
    /// ahead, so that this does not wait for the client.
    void flush() {
        while (in != nullptr && !pending_input.empty()) {
            DWORD n = 0;
            if (!WriteFile(in, pending_input.data(), static_cast<DWORD>(pending_input.size()), &n,
                           nullptr) ||
                n == 0) {
                close_input();
                return;
            }
            pending_input.erase(0, n);
        }
    }
    void close_input() {
        if (in != nullptr) CloseHandle(in);
        in = nullptr;
    }
#else
    bool input_open() const { return in >= 0; }
    /// Writes what is queued as far as the pipe takes it.
    void flush() {
        while (in >= 0 && !pending_input.empty()) {
            const ssize_t n = ::write(in, pending_input.data(), pending_input.size());
            if (n <= 0) return;
            pending_input.erase(0, static_cast<std::size_t>(n));
        }
    }
    void close_input() {
        if (in >= 0) ::close(in);
        in = -1;
    }
#endif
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
    bool start(Lane& lane, std::size_t index, std::string* failure);
    /// Removes a temporary file that a failed upload left, over a connection of its own.
    bool remove_left(const std::string& tmp) const;
    std::string failure_of(const Lane& lane, const std::vector<Upload>& uploads,
                           const std::vector<std::string>& removals) const;

    Destination d_;
    std::vector<std::string> command_;
#ifdef _WIN32
    PipeEvents events_;
#endif
};

std::vector<std::string> SftpTransport::arguments() const {
    std::vector<std::string> args = command_;
    // Batch mode would forbid the terminal prompt for a password or passphrase; the first
    // value of an option counts, so this comes before -b. An unknown or changed host key
    // refuses; none is ever added on trust.
    args.insert(args.end(), {"-o", "BatchMode=no", "-o", "StrictHostKeyChecking=yes"});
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

#ifndef _WIN32
bool SftpTransport::start(Lane& lane, std::size_t /*index*/, std::string* failure) {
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
    const int rc = posix_spawnp(&lane.pid, args[0].c_str(), &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    lane.in = in[1];
    lane.out = out[0];
    lane.err = err[0];
    if (rc != 0) {
        lane.pid = -1;
        ::close(lane.in);
        ::close(lane.out);
        ::close(lane.err);
        *failure = "Cannot start " + args[0] +
                   " (the OpenSSH client, Debian's openssh-client): " + std::strerror(rc);
        return false;
    }
    ::fcntl(lane.in, F_SETFL, ::fcntl(lane.in, F_GETFL) | O_NONBLOCK);
    ::signal(SIGPIPE, SIG_IGN);
    return true;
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

#else
namespace {

/// A process started with its standard handles; `in`, `out`, `err` are the pipe ends for
/// this side (null where none is wanted, and the child gets the null device).
bool start_windows(const std::vector<std::string>& args, HANDLE* process, HANDLE* in, HANDLE* out,
                   HANDLE* err, std::string* failure) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE child[3] = {nullptr, nullptr, nullptr};
    HANDLE* mine[3] = {in, out, err};
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) {
        if (mine[k] == nullptr) {
            child[k] = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                   nullptr);
            ok = child[k] != INVALID_HANDLE_VALUE;
            continue;
        }
        HANDLE r = nullptr, w = nullptr;
        ok = CreatePipe(&r, &w, &inherit, 1 << 20) != 0;
        if (!ok) break;
        // The child's end is inherited, this side's is not.
        child[k] = k == 0 ? r : w;
        *mine[k] = k == 0 ? w : r;
        SetHandleInformation(*mine[k], HANDLE_FLAG_INHERIT, 0);
    }
    std::wstring line = wide_from_bytes(windows_command_line(args));
    PROCESS_INFORMATION pi{};
    if (ok) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = child[0];
        si.hStdOutput = child[1];
        si.hStdError = child[2];
        // A group of its own: Ctrl-C stops the publish after the current file, not the
        // client in the middle of it. The console stays shared for its password prompt.
        ok = !line.empty() &&
             CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP,
                            nullptr, nullptr, &si, &pi) != 0;
        if (!ok) {
            *failure = "Cannot start " + args[0] +
                       " (the OpenSSH client, an optional feature of Windows): error " +
                       std::to_string(GetLastError());
        }
    } else {
        *failure = "Cannot start sftp: error " + std::to_string(GetLastError());
    }
    for (HANDLE h : child) {
        if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    if (!ok) {
        for (HANDLE* h : mine) {
            if (h != nullptr && *h != nullptr) CloseHandle(*h);
            if (h != nullptr) *h = nullptr;
        }
        return false;
    }
    CloseHandle(pi.hThread);
    *process = pi.hProcess;
    return true;
}

}  // namespace

bool SftpTransport::start(Lane& lane, std::size_t index, std::string* failure) {
    HANDLE out = nullptr, err = nullptr;
    if (!start_windows(arguments(), &lane.process, &lane.in, &out, &err, failure)) return false;
    lane.readers[0] = std::thread(read_pipe, out, index, 0, &events_);
    lane.readers[1] = std::thread(read_pipe, err, index, 1, &events_);
    return true;
}

bool SftpTransport::remove_left(const std::string& tmp) const {
    HANDLE process = nullptr, in = nullptr;
    std::string why;
    if (!start_windows(arguments(), &process, &in, nullptr, nullptr, &why)) return false;
    const std::string line = "rm " + remote_arg(tmp) + "\n";
    DWORD n = 0;
    const bool written =
        WriteFile(in, line.data(), static_cast<DWORD>(line.size()), &n, nullptr) != 0 &&
        n == line.size();
    CloseHandle(in);
    WaitForSingleObject(process, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return written && code == 0;
}
#endif

/// The client's messages, one after the other; the mkdir of a folder that is there is no news.
std::string answer_of(const std::string& text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("remote mkdir", 0) == 0) continue;
        if (!out.empty()) out += "; ";
        out += line;
    }
    return out.empty() ? "the connection ended" : out;
}

std::string SftpTransport::failure_of(const Lane& lane, const std::vector<Upload>& uploads,
                                      const std::vector<std::string>& removals) const {
    const std::string& where = d_.address;
    const std::string said = answer_of(lane.err_text);
    if (said.find("Host key verification failed") != std::string::npos) {
        return where +
               ": the server's host key is unknown or has changed, so lom does not trust it. "
               "Check the key with the server's owner and add it to ~/.ssh/known_hosts (one "
               "connection with ssh asks), then publish again. (" +
               said + ")";
    }
    if (!lane.have_current) return "Cannot connect to " + where + ": " + said;
    const Command& c = lane.current;
    switch (c.kind) {
        case Command::Kind::kPut:
        case Command::Kind::kRename: {
            const std::string tmp = temporary_remote(uploads[c.index].remote);
            std::string f = "Cannot send " + uploads[c.index].local + " to " + where + ": " + said;
            if (!remove_left(tmp)) {
                f += " (its temporary file " + tmp +
                     " may remain on the server; the next publish replaces it)";
            }
            return f;
        }
        case Command::Kind::kRemove:
            return "Cannot remove " + removals[c.index] + " from " + where + ": " + said;
        case Command::Kind::kOther:
            break;
    }
    return "Cannot publish to " + where + ": " + said;
}

bool SftpTransport::run(const std::vector<Upload>& uploads,
                        const std::vector<std::string>& removals, TransferEvents& events,
                        std::string* failure) {
    // Two connections: each file costs a rename more than a plain put, and a second client
    // sends while the first waits for its server. The second starts once the first has logged
    // in, so that two prompts for a password never share the terminal.
    const std::size_t lanes_wanted = uploads.size() > 1 ? 2 : 1;
    std::vector<Lane> lanes(1);
    lanes.reserve(lanes_wanted);
    if (!start(lanes[0], 0, failure)) return false;

    std::size_t next = 0;              // the next upload to feed
    std::deque<std::size_t> returned;  // fed to a client that never logged in
    std::size_t unconfirmed_assets = 0;
    for (const Upload& u : uploads) unconfirmed_assets += u.page ? 0 : 1;
    std::size_t confirmed = 0, removals_fed = 0;
    bool stopping = false;
    std::string first_failure;
    bool failure_about_file = false;

    auto feed_upload = [&](Lane& lane, std::size_t i) {
        const Upload& u = uploads[i];
        // Folders first, each once a connection; one that is there already is no failure.
        std::vector<std::string> dirs;
        for (std::string dir = parent_of(u.remote); !dir.empty() && lane.made_dirs.count(dir) == 0;
             dir = parent_of(dir)) {
            dirs.push_back(dir);
        }
        for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
            lane.made_dirs.insert(*it);
            lane.queue("-mkdir " + remote_arg(*it), {});
        }
        const std::string tmp = remote_arg(temporary_remote(u.remote));
#ifdef _WIN32
        // Windows' sftp takes "/" in a local name; a "\\" would be one of its escapes.
        std::string local = u.local;
        std::replace(local.begin(), local.end(), '\\', '/');
        lane.queue("put " + quoted(local) + " " + tmp, {Command::Kind::kPut, i});
#else
        lane.queue("put " + quoted(u.local) + " " + tmp, {Command::Kind::kPut, i});
#endif
        lane.queue("rename " + tmp + " " + remote_arg(u.remote), {Command::Kind::kRename, i});
        lane.fed.push_back(i);
        lane.marked = false;
    };
    auto ready_for_more = [](const Lane& lane) {
        if (lane.fed.empty()) return true;
        return lane.fed.size() == 1 && lane.have_current &&
               lane.current.kind == Command::Kind::kRename &&
               lane.current.index == lane.fed.front();
    };
    auto feed = [&] {
        for (std::size_t k = 0; k < lanes.size(); ++k) {
            Lane& lane = lanes[k];
            if (!lane.input_open()) continue;
            // The next file goes to the client once the file before it is being renamed: it
            // never waits for its next line, and a stop ends after the file being sent.
            while (!stopping && ready_for_more(lane)) {
                if (!returned.empty()) {
                    feed_upload(lane, returned.front());
                    returned.pop_front();
                } else if (next < uploads.size() &&
                           (!uploads[next].page || unconfirmed_assets == 0)) {
                    feed_upload(lane, next++);
                } else {
                    break;
                }
            }
            const bool uploads_done = confirmed == uploads.size();
            if (!stopping && k == 0 && uploads_done) {
                while (removals_fed < removals.size()) {
                    lane.queue("rm " + remote_arg(removals[removals_fed]),
                               {Command::Kind::kRemove, removals_fed});
                    ++removals_fed;
                }
            }
            const bool finished = stopping || (uploads_done && removals_fed == removals.size());
            if (!finished && !lane.fed.empty() && !lane.marked &&
                (next == uploads.size() || ready_for_more(lane)) && returned.empty()) {
                // The last rename fed is only known done when the client begins the line after
                // it: a line that does nothing on the server.
                lane.queue("lpwd", {});
                lane.marked = true;
            }
            lane.flush();
            if (finished && lane.pending_input.empty()) lane.close_input();
        }
    };
    auto finish = [&](Lane& lane, const Command& c) {
        if (c.kind == Command::Kind::kRename) {
            lane.fed.pop_front();
            ++confirmed;
            if (!uploads[c.index].page) --unconfirmed_assets;
            events.sent(c.index);
        }
        if (c.kind == Command::Kind::kRemove) events.removed(c.index);
    };
    auto on_line = [&](Lane& lane, const std::string& line) {
        // The client echoes each command as it begins it: the one before is done.
        if (line.rfind("sftp> ", 0) != 0 || lane.commands.empty()) return;
        if (lane.have_current) finish(lane, lane.current);
        lane.current = lane.commands.front();
        lane.commands.pop_front();
        lane.have_current = true;
        lane.err_text.clear();
        if (!lane.connected) {
            lane.connected = true;
            if (lanes.size() < lanes_wanted && !stopping) {
                lanes.emplace_back();
                std::string why;
                if (!start(lanes.back(), lanes.size() - 1, &why)) lanes.pop_back();
            }
        }
        if (lane.current.kind == Command::Kind::kPut) {
            events.starting(lane.current.index);
            if (!stopping && events.stop()) stopping = true;
        }
    };
    auto on_exit = [&](Lane& lane) {
#ifdef _WIN32
        WaitForSingleObject(lane.process, INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(lane.process, &code);
        CloseHandle(lane.process);
        lane.process = nullptr;
        for (std::thread& t : lane.readers) {
            if (t.joinable()) t.join();
        }
        lane.exited = true;
        lane.close_input();
        const bool clean = code == 0;
#else
        while (::waitpid(lane.pid, &lane.status, 0) < 0 && errno == EINTR) {
        }
        lane.exited = true;
        lane.close_input();
        ::close(lane.out);
        ::close(lane.err);
        const bool clean = WIFEXITED(lane.status) && WEXITSTATUS(lane.status) == 0;
#endif
        if (clean && lane.commands.empty()) {
            if (lane.have_current) finish(lane, lane.current);
            lane.have_current = false;
            return;
        }
        if (&lane != &lanes[0] && !lane.connected && lanes[0].connected && !lanes[0].exited) {
            // A server that takes one connection at a time: the first sends it all.
            for (std::size_t i : lane.fed) returned.push_back(i);
            lane.fed.clear();
            return;
        }
        // Of several clients that failed together, the one sending a file says the most.
        const bool about_file = lane.have_current && lane.current.kind != Command::Kind::kOther;
        if (first_failure.empty() || (about_file && !failure_about_file)) {
            first_failure = failure_of(lane, uploads, removals);
            failure_about_file = about_file;
        }
        stopping = true;
    };

    feed();
#ifdef _WIN32
    auto on_bytes = [&](Lane& lane, int kind, const std::string& bytes) {
        if (kind == 1) {
            lane.err_text += bytes;
            return;
        }
        lane.out_text += bytes;
        for (std::size_t nl; (nl = lane.out_text.find('\n')) != std::string::npos;) {
            std::string line = lane.out_text.substr(0, nl);
            lane.out_text.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            on_line(lane, line);
        }
    };
    while (true) {
        bool active = false;
        for (const Lane& lane : lanes) active = active || !lane.exited;
        if (!active) break;
        std::deque<PipeEvent> got;
        {
            std::unique_lock<std::mutex> lock(events_.m);
            // Now and then without news, to see whether the publish is to stop.
            events_.cv.wait_for(lock, std::chrono::milliseconds(200),
                                [&] { return !events_.q.empty(); });
            got.swap(events_.q);
        }
        if (got.empty() && !stopping && events.stop()) stopping = true;
        for (PipeEvent& e : got) {
            Lane& lane = lanes[e.lane];
            if (e.bytes.empty()) {
                (e.kind == 0 ? lane.out_open : lane.err_open) = false;
            } else {
                on_bytes(lane, e.kind, e.bytes);
            }
        }
        for (Lane& lane : lanes) {
            if (!lane.exited && !lane.out_open && !lane.err_open) on_exit(lane);
        }
        feed();
    }
#else
    while (true) {
        std::vector<pollfd> fds;
        std::vector<std::pair<std::size_t, int> > which;  // lane, 0 out 1 err 2 in
        for (std::size_t k = 0; k < lanes.size(); ++k) {
            Lane& lane = lanes[k];
            if (lane.exited) continue;
            if (lane.out_open) {
                fds.push_back({lane.out, POLLIN, 0});
                which.push_back({k, 0});
            }
            if (lane.err_open) {
                fds.push_back({lane.err, POLLIN, 0});
                which.push_back({k, 1});
            }
            if (lane.in >= 0 && !lane.pending_input.empty()) {
                fds.push_back({lane.in, POLLOUT, 0});
                which.push_back({k, 2});
            }
        }
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno != EINTR) break;
            if (!stopping && events.stop()) {
                stopping = true;
                feed();
            }
            continue;
        }
        char buf[4096];
        for (std::size_t n = 0; n < fds.size(); ++n) {
            if (fds[n].revents == 0) continue;
            Lane& lane = lanes[which[n].first];
            const int kind = which[n].second;
            if (kind == 2) {
                lane.flush();
                continue;
            }
            const ssize_t got = ::read(fds[n].fd, buf, sizeof buf);
            if (got <= 0) {
                (kind == 0 ? lane.out_open : lane.err_open) = false;
                continue;
            }
            if (kind == 1) {
                lane.err_text.append(buf, static_cast<std::size_t>(got));
                continue;
            }
            lane.out_text.append(buf, static_cast<std::size_t>(got));
            for (std::size_t nl; (nl = lane.out_text.find('\n')) != std::string::npos;) {
                const std::string line = lane.out_text.substr(0, nl);
                lane.out_text.erase(0, nl + 1);
                on_line(lane, line);
            }
        }
        for (Lane& lane : lanes) {
            if (!lane.exited && !lane.out_open && !lane.err_open) on_exit(lane);
        }
        feed();
    }
#endif
    if (!first_failure.empty()) {
        *failure = first_failure;
        return false;
    }
    if (!stopping && (confirmed < uploads.size() || removals_fed < removals.size())) {
        *failure = "Cannot publish to " + d_.address + ": the sftp client ended early";
        return false;
    }
    return true;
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
