/*
 * Runs child processes and turns their output and end into events for a caller's loop, with one
 * implementation for Windows and one for POSIX. start makes the pipes and appends a Child, whose
 * index in children_ stays its number because entries are never removed. write puts input into
 * pending, and flush moves it on as the pipe takes it. On Windows reader threads fill the queue in
 * Shared for wait to empty; on POSIX wait polls the pipes itself. When both outputs have ended,
 * wait calls reap, which collects the exit status and marks the child ended.
 */
#include "base/children.h"

#ifdef _WIN32
#include <windows.h>

#include <condition_variable>
#include <cwchar>
#include <cwctype>
#include <deque>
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

#include <cerrno>
#include <cstring>

extern char** environ;
#endif

namespace lom {

#ifdef _WIN32

namespace {

/// What a reading thread hands over: bytes of one pipe, or its end.
struct PipeNews {
    std::size_t child = 0;
    ChildEvent::Kind kind = ChildEvent::Kind::kOut;
    std::string bytes;
    bool ended = false;
};

/// This process's environment with `set` in it, as CreateProcessW takes it.
std::wstring environment_block(const std::vector<std::pair<std::string, std::string>>& set) {
    // Windows compares variable names without case, so both sides are folded before they are
    // compared.
    const auto upper = [](std::wstring s) {
        for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
        return s;
    };
    std::vector<std::wstring> names;
    for (const auto& [name, value] : set) names.push_back(upper(wide_from_bytes(name)));
    std::wstring block;
    if (wchar_t* env = GetEnvironmentStringsW()) {
        // The block is a run of zero-terminated entries closed by an empty one. With A=1 in `set`
        // and a=0 and B=2 inherited, a=0 is dropped and the result is B=2, then A=1, each with its
        // zero, then the final zero.
        for (const wchar_t* e = env; *e != L'\0'; e += std::wcslen(e) + 1) {
            const std::wstring entry(e);
            const std::wstring name = upper(entry.substr(0, entry.find(L'=')));
            bool replaced = false;
            for (const std::wstring& n : names) replaced = replaced || n == name;
            if (replaced) continue;
            block += entry;
            block += L'\0';
        }
        FreeEnvironmentStringsW(env);
    }
    for (const auto& [name, value] : set) {
        block += wide_from_bytes(name + "=" + value);
        block += L'\0';
    }
    block += L'\0';
    return block;
}

}  // namespace

// The mutex guards the queue. Reader threads hold plain pointers to these members, so this must
// outlive them; reap joins them before it goes.
struct Children::Shared {
    std::mutex mutex;
    std::condition_variable news;
    std::deque<PipeNews> queue;
};

// `in` is null once closed, and `pending` is non-empty only while `in` is open. The readers must
// be joined through reap before a Child is destroyed, since destroying a joinable std::thread ends
// the program.
struct Children::Child {
    HANDLE process = nullptr;
    DWORD pid = 0;
    HANDLE in = nullptr;
    std::thread readers[2];
    std::string pending;
    bool has_output = false, out_open = false, err_open = false, ended = false;

    bool input_open() const { return in != nullptr; }
    void flush() {
        while (in != nullptr && !pending.empty()) {
            DWORD n = 0;
            // The pipe's buffer holds far more than the few lines queued ahead.
            if (!WriteFile(in, pending.data(), static_cast<DWORD>(pending.size()), &n, nullptr) ||
                n == 0) {
                close_input();
                return;
            }
            pending.erase(0, n);
        }
    }
    void close_input() {
        if (in != nullptr) CloseHandle(in);
        in = nullptr;
        pending.clear();
    }
    /// Waits for the process once its pipes have ended: whether it ended cleanly.
    bool reap() {
        // A reader returns only when its pipe ends. A child with discarded output has no readers,
        // so nothing is joined for it.
        for (std::thread& t : readers) {
            if (t.joinable()) t.join();
        }
        close_input();
        DWORD code = 1;
        if (process != nullptr) {
            WaitForSingleObject(process, INFINITE);
            GetExitCodeProcess(process, &code);
            CloseHandle(process);
            process = nullptr;
        }
        ended = true;
        return code == 0;
    }
};

namespace {

/// Reads a pipe to its end on a thread of its own: Windows has no poll for pipes.
void read_pipe(HANDLE h, std::size_t child, ChildEvent::Kind kind, std::mutex* m,
               std::condition_variable* cv, std::deque<PipeNews>* to) {
    char buf[4096];
    DWORD got = 0;
    // The read fails once the write end is closed everywhere, and any failure is taken as the end.
    // Bytes come in pieces of up to 4096, not in lines.
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) {
        const std::lock_guard<std::mutex> lock(*m);
        to->push_back({child, kind, std::string(buf, got), false});
        cv->notify_one();
    }
    CloseHandle(h);
    const std::lock_guard<std::mutex> lock(*m);
    // Queued by the same thread after the last bytes, so wait meets the end of a pipe only behind
    // all its output.
    to->push_back({child, kind, {}, true});
    cv->notify_one();
}

}  // namespace

std::optional<std::size_t> Children::start(const std::vector<std::string>& argv,
                                           const ChildOptions& options, std::string* why) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE theirs[3] = {nullptr, nullptr, nullptr};
    HANDLE mine[3] = {nullptr, nullptr, nullptr};
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) {
        if (k > 0 && options.discard_output) {
            theirs[k] = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                    nullptr);
            ok = theirs[k] != INVALID_HANDLE_VALUE;
            if (!ok) theirs[k] = nullptr;
            continue;
        }
        HANDLE r = nullptr, w = nullptr;
        // A buffer of 1048576 bytes is asked for because flush uses a blocking WriteFile, which
        // returns without a reader as long as the bytes fit.
        ok = CreatePipe(&r, &w, &inherit, 1 << 20) != 0;
        if (!ok) break;
        // The child's end is inherited, this side's is not.
        theirs[k] = k == 0 ? r : w;
        mine[k] = k == 0 ? w : r;
        SetHandleInformation(mine[k], HANDLE_FLAG_INHERIT, 0);
    }
    // Not const, because CreateProcessW may write into the command line it is given.
    std::wstring line = wide_from_bytes(windows_command_line(argv));
    std::wstring env;
    if (!options.environment.empty()) env = environment_block(options.environment);
    PROCESS_INFORMATION pi{};
    // Reported unchanged when the pipes were made but the command line came out empty, as no
    // system call has failed then.
    DWORD error = ERROR_INVALID_PARAMETER;
    if (ok && !line.empty()) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = theirs[0];
        si.hStdOutput = theirs[1];
        si.hStdError = theirs[2];
        // A block that was built holds at least its final zero, so an empty `env` means no
        // variables were set and the child inherits this process's environment.
        DWORD flags = env.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT;
        if (options.own_group) flags |= CREATE_NEW_PROCESS_GROUP;
        if (options.hidden_console) flags |= CREATE_NO_WINDOW;
        ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags,
                            env.empty() ? nullptr : env.data(), nullptr, &si, &pi) != 0;
        if (!ok) error = GetLastError();
    } else if (!ok) {
        error = GetLastError();
    } else {
        ok = false;
    }
    // A started child has its own copies by now. If this side kept the write ends, the readers
    // would never see their pipes end.
    for (HANDLE h : theirs) {
        if (h != nullptr) CloseHandle(h);
    }
    if (!ok) {
        for (HANDLE h : mine) {
            if (h != nullptr) CloseHandle(h);
        }
        *why = "error " + std::to_string(error);
        return std::nullopt;
    }
    CloseHandle(pi.hThread);
    auto c = std::make_unique<Child>();
    c->process = pi.hProcess;
    c->pid = pi.dwProcessId;
    c->in = mine[0];
    // The threads may queue news under this number before the push_back below. That is harmless as
    // long as start and wait are called from one thread.
    const std::size_t index = children_.size();
    if (!options.discard_output) {
        c->has_output = c->out_open = c->err_open = true;
        Shared& s = *shared_;
        c->readers[0] = std::thread(read_pipe, mine[1], index, ChildEvent::Kind::kOut, &s.mutex,
                                    &s.news, &s.queue);
        c->readers[1] = std::thread(read_pipe, mine[2], index, ChildEvent::Kind::kErr, &s.mutex,
                                    &s.news, &s.queue);
    }
    children_.push_back(std::move(c));
    return index;
}

void Children::interrupt(std::size_t child) {
    // Ctrl-C on the child's own console; this program ignores it.
    if (AttachConsole(children_.at(child)->pid)) {
        // The event goes to each process attached to that console, now including this one, so
        // ignoring it must come before sending it.
        SetConsoleCtrlHandler(nullptr, TRUE);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        // A process can be attached to one console at a time; without this the next AttachConsole
        // would fail.
        FreeConsole();
    }
}

std::vector<ChildEvent> Children::wait(std::chrono::milliseconds timeout) {
    for (std::unique_ptr<Child>& c : children_) c->flush();
    std::vector<ChildEvent> out;
    // With no reader left to send news, a negative timeout would otherwise wait forever.
    if (!running()) return out;
    std::deque<PipeNews> got;
    {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        // Checked under the lock, so news queued before the wait is not missed and a spurious
        // wake-up does not end it.
        const auto ready = [&] { return !shared_->queue.empty(); };
        if (timeout.count() < 0) {
            shared_->news.wait(lock, ready);
        } else {
            shared_->news.wait_for(lock, timeout, ready);
        }
        got.swap(shared_->queue);
    }
    for (PipeNews& n : got) {
        Child& c = *children_[n.child];
        if (n.ended) {
            (n.kind == ChildEvent::Kind::kOut ? c.out_open : c.err_open) = false;
        } else {
            out.push_back({n.child, n.kind, std::move(n.bytes), false});
        }
    }
    for (std::size_t k = 0; k < children_.size(); ++k) {
        Child& c = *children_[k];
        // Checked after all news is applied, so kEnded comes behind the child's last output.
        // `ended` keeps it from being reported twice.
        if (c.ended || !c.has_output || c.out_open || c.err_open) continue;
        out.push_back({k, ChildEvent::Kind::kEnded, {}, c.reap()});
    }
    return out;
}

#else

// Empty here: poll lets the calling thread watch all pipes, so nothing is shared between threads.
struct Children::Shared {};

// A descriptor of -1 is closed or was never made, as `out` and `err` are when output is discarded.
// The pipe ends belong to this struct, and reap closes those still open.
struct Children::Child {
    pid_t pid = -1;
    int in = -1, out = -1, err = -1;
    std::string pending;
    bool has_output = false, ended = false;

    bool input_open() const { return in >= 0; }
    void flush() {
        while (in >= 0 && !pending.empty()) {
            // The pipe is non-blocking and may take only a part. With 10000 bytes pending and room
            // for 4096, 5904 stay; the next write gives EAGAIN, and they wait until poll finds
            // room.
            const ssize_t n = ::write(in, pending.data(), pending.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) return;
            if (n <= 0) {
                // The child has gone: nothing more reaches it.
                close_input();
                return;
            }
            pending.erase(0, static_cast<std::size_t>(n));
        }
    }
    void close_input() {
        if (in >= 0) ::close(in);
        in = -1;
        pending.clear();
    }
    /// Waits for the process: whether it ended cleanly.
    bool reap() {
        close_input();
        // Closed before waiting, so that a child blocked on a full output pipe gets a write error
        // instead of hanging while this side waits for it.
        for (int* fd : {&out, &err}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ended = true;
        // An exit status of 3 gives false, and so does death by a signal, where WIFEXITED is
        // false.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

std::optional<std::size_t> Children::start(const std::vector<std::string>& argv,
                                           const ChildOptions& options, std::string* why) {
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    const auto close_all = [&] {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            if (fd >= 0) ::close(fd);
        }
    };
    // Close-on-exec: a child started later holds no end of an earlier child's pipes, so that
    // each sees the end of its input when this side closes it.
    if (::pipe2(in, O_CLOEXEC) != 0 ||
        (!options.discard_output &&
         (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0))) {
        *why = std::strerror(errno);
        // Comes after errno has been turned into text, since close may change errno.
        close_all();
        return std::nullopt;
    }
    // posix_spawn takes pointers to non-const char, so the words are copied; `args` must not
    // change while `arg_ptrs` is in use.
    std::vector<std::string> args = argv;
    std::vector<char*> arg_ptrs;
    for (std::string& a : args) arg_ptrs.push_back(a.data());
    arg_ptrs.push_back(nullptr);
    std::vector<std::string> env_words;
    std::vector<char*> env_ptrs;
    char** envp = environ;
    if (!options.environment.empty()) {
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view entry(*e);
            bool replaced = false;
            // The '=' must follow the name directly: setting A replaces A=0 but keeps AB=1. The
            // size test keeps the index inside the entry.
            for (const auto& [name, value] : options.environment) {
                replaced = replaced ||
                           (entry.size() > name.size() &&
                            entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=');
            }
            if (!replaced) env_words.emplace_back(entry);
        }
        for (const auto& [name, value] : options.environment)
            env_words.push_back(name + "=" + value);
        // Pointers are taken only once `env_words` is complete, because its growth could move the
        // strings.
        for (std::string& e : env_words) env_ptrs.push_back(e.data());
        env_ptrs.push_back(nullptr);
        envp = env_ptrs.data();
    }

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The copies made by dup2 do not carry close-on-exec, so 0, 1 and 2 survive into the child
    // while the original descriptors are closed.
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    if (options.discard_output) {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (options.own_group) {
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child the leader of a new group numbered by its own pid.
        posix_spawnattr_setpgroup(&attr, 0);
    }
    pid_t pid = -1;
    const int rc = options.search_path
                       ? posix_spawnp(&pid, args[0].c_str(), &fa, &attr, arg_ptrs.data(), envp)
                       : posix_spawn(&pid, args[0].c_str(), &fa, &attr, arg_ptrs.data(), envp);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    // While this side held a write end, reading the child's output would never reach its end. The
    // -1 keeps close_all from closing the same number twice.
    for (int* fd : {&in[0], &out[1], &err[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    if (rc != 0) {
        *why = std::strerror(rc);
        close_all();
        return std::nullopt;
    }
    ::fcntl(in[1], F_SETFL, ::fcntl(in[1], F_GETFL) | O_NONBLOCK);
    // A child that has gone makes a write fail, not end this program.
    ::signal(SIGPIPE, SIG_IGN);
    auto c = std::make_unique<Child>();
    c->pid = pid;
    c->in = in[1];
    c->out = out[0];
    c->err = err[0];
    c->has_output = !options.discard_output;
    children_.push_back(std::move(c));
    return children_.size() - 1;
}

// A positive pid signals that one process, not the rest of its group.
void Children::interrupt(std::size_t child) { ::kill(children_.at(child)->pid, SIGINT); }

std::vector<ChildEvent> Children::wait(std::chrono::milliseconds timeout) {
    std::vector<pollfd> fds;
    // Runs parallel to `fds`: entry n tells whose pipe, and which one, fds[n] is.
    std::vector<std::pair<std::size_t, int>> which;  // child, 0 out 1 err 2 in
    for (std::size_t k = 0; k < children_.size(); ++k) {
        const Child& c = *children_[k];
        if (c.ended) continue;
        if (c.out >= 0) {
            fds.push_back({c.out, POLLIN, 0});
            which.push_back({k, 0});
        }
        if (c.err >= 0) {
            fds.push_back({c.err, POLLIN, 0});
            which.push_back({k, 1});
        }
        // Polled only when something is queued: an empty pipe is always writable and would make
        // poll return at once, over and over.
        if (c.in >= 0 && !c.pending.empty()) {
            fds.push_back({c.in, POLLOUT, 0});
            which.push_back({k, 2});
        }
    }
    std::vector<ChildEvent> events;
    if (fds.empty() || !running()) return events;
    // Zero means the time passed and a negative result an error such as a signal; both give an
    // empty list.
    if (::poll(fds.data(), fds.size(),
               timeout.count() < 0 ? -1 : static_cast<int>(timeout.count())) <= 0) {
        return events;
    }
    char buf[4096];
    for (std::size_t n = 0; n < fds.size(); ++n) {
        // A closed pipe may report only POLLHUP or POLLERR, so any bit leads on to the read or
        // write, which then finds the end.
        if (fds[n].revents == 0) continue;
        Child& c = *children_[which[n].first];
        const int kind = which[n].second;
        if (kind == 2) {
            c.flush();
            continue;
        }
        // A reference, so that the -1 set below lands in the Child and later calls skip this pipe.
        int& fd = kind == 0 ? c.out : c.err;
        // One read for each ready pipe and call, so a talkative child cannot starve the others.
        // With 10000 bytes waiting, three calls give 4096, 4096 and 1808.
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            ::close(fd);
            fd = -1;
            continue;
        }
        events.push_back({which[n].first,
                          kind == 0 ? ChildEvent::Kind::kOut : ChildEvent::Kind::kErr,
                          std::string(buf, static_cast<std::size_t>(got)), false});
    }
    for (std::size_t k = 0; k < children_.size(); ++k) {
        Child& c = *children_[k];
        if (c.ended || !c.has_output || c.out >= 0 || c.err >= 0) continue;
        events.push_back({k, ChildEvent::Kind::kEnded, {}, c.reap()});
    }
    return events;
}

#endif

// Built here because Shared is a complete type only in this file.
Children::Children() : shared_(std::make_unique<Shared>()) {}

Children::~Children() {
    for (std::unique_ptr<Child>& c : children_) {
        // An ended child has already been collected, and its pid may belong to another process by
        // now.
        if (!c->ended) c->reap();
    }
}

// reap closes the input before it waits for the process, so queued bytes are lost unless
// input_pending is false first.
bool Children::wait_exit(std::size_t child) { return children_.at(child)->reap(); }

// Bytes for a closed input are dropped silently. An unknown child number throws std::out_of_range
// from `at`.
void Children::write(std::size_t child, std::string_view bytes) {
    Child& c = *children_.at(child);
    if (!c.input_open()) return;
    c.pending.append(bytes);
    c.flush();
}

// False also after the input was closed, as closing clears the queue; it does not prove that the
// bytes were written.
bool Children::input_pending(std::size_t child) const {
    return !children_.at(child)->pending.empty();
}

bool Children::input_open(std::size_t child) const { return children_.at(child)->input_open(); }

void Children::close_input(std::size_t child) { children_.at(child)->close_input(); }

// Children with discarded output do not count, since wait has no pipe whose end would report them;
// wait_exit collects those.
bool Children::running() const {
    for (const std::unique_ptr<Child>& c : children_) {
        if (!c->ended && c->has_output) return true;
    }
    return false;
}

}  // namespace lom
