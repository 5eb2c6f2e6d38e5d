#include "base/filesystem.h"

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace lom {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempPrefix = ".lomtmp-";
constexpr std::string_view kOldTempMark = ".lomtmp";
constexpr std::size_t kTempLetters = 6;

bool letters_or_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

std::string error_text(int err) { return std::generic_category().message(err); }

void give_reason(std::string* reason, std::string_view text) {
    if (reason != nullptr) *reason = std::string(text);
}

#ifndef _WIN32

// Opens a regular file and nothing else; on failure errno is ENOENT only when nothing is there.
// O_NONBLOCK keeps the open of a FIFO from waiting for the other end; on a regular file it
// changes nothing, so the file is then read as usual.
int open_regular(const std::string& abs, int flags, struct stat& st, std::string* reason) {
    int fd = ::open(abs.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        if (reason != nullptr) {
            // A socket, or a FIFO opened for writing while nobody reads it, fails in the open.
            struct stat other {};
            const bool odd = err != ENOENT && err != ENOTDIR && ::stat(abs.c_str(), &other) == 0 &&
                             !S_ISREG(other.st_mode) && !S_ISDIR(other.st_mode);
            *reason = odd ? std::string(kNotRegularFile) : error_text(err);
        }
        errno = err;
        return -1;
    }
    int err = 0;
    if (::fstat(fd, &st) != 0) {
        err = errno;
        give_reason(reason, error_text(err));
    } else if (S_ISDIR(st.st_mode)) {
        err = EISDIR;
        give_reason(reason, error_text(err));
    } else if (!S_ISREG(st.st_mode)) {
        err = EINVAL;
        give_reason(reason, kNotRegularFile);
    } else {
        return fd;
    }
    ::close(fd);
    // Whatever the close leaves, errno says that something is there.
    errno = err;
    return -1;
}

bool same_bytes(int fd, const struct stat& st, std::string_view bytes) {
    if (static_cast<std::size_t>(st.st_size) != bytes.size()) return false;
    char buf[65536];
    std::size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || off + static_cast<std::size_t>(n) > bytes.size()) return false;
        if (!std::equal(buf, buf + n, bytes.data() + off)) return false;
        off += static_cast<std::size_t>(n);
    }
    return true;
}

bool write_all(int fd, std::string_view bytes) {
    std::size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += static_cast<std::size_t>(n);
    }
    return true;
}

std::string with_slash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// A write holds a lock on its temporary file from just after making it until the file has its
// final name, so that another build of the same directory can tell it from a killed run's
// leftover: the system drops the lock of a process that is gone. False when the file was
// removed as a leftover before the lock was taken; a file system without locks holds nothing.
bool hold_temporary(int fd) {
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// Where the system keeps no locks, a temporary file is taken for a leftover only when nothing
// has written to it for this long; a page takes milliseconds.
constexpr auto kUnlockedStaleAge = std::chrono::minutes(10);
#endif

}  // namespace

bool make_dirs(FileSystem& fs, const std::string& dir, std::string* failed) {
    std::string path = dir;
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    // Each level from the top; the first separator is the root's (or a drive's, "c:\").
    for (std::size_t at = path.find_first_of("/\\", 1);; at = path.find_first_of("/\\", at + 1)) {
        const std::string level = path.substr(0, at);
        if (!level.empty() && level.back() != ':' && !fs.is_dir(level) && !fs.make_dir(level)) {
            if (failed != nullptr) *failed = level;
            return false;
        }
        if (at == std::string::npos) return true;
    }
}

bool is_temporary_name(std::string_view name) {
    if (name.starts_with(kTempPrefix)) {
        std::string_view rest = name.substr(kTempPrefix.size());
        return rest.size() == kTempLetters && letters_or_digits(rest);
    }
    const std::size_t tail = kOldTempMark.size() + kTempLetters;
    return name.size() > tail &&
           name.substr(name.size() - tail, kOldTempMark.size()) == kOldTempMark &&
           letters_or_digits(name.substr(name.size() - kTempLetters));
}

#ifndef _WIN32
RealFileSystem::RealFileSystem()
    : temp_state_(
          static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
          (static_cast<std::uint64_t>(::getpid()) << 40) ^ reinterpret_cast<std::uintptr_t>(this)) {
    char* cwd = ::getcwd(nullptr, 0);
    // Without a current directory, relative paths still go where the process's would.
    root_ = with_slash(cwd != nullptr ? cwd : ".");
    std::free(cwd);
}

RealFileSystem::RealFileSystem(std::string root) : RealFileSystem() {
    if (!root.empty() && !change_dir(root)) root_ = with_slash(resolve(root));
}

std::string RealFileSystem::resolve(const std::string& path) const {
    // The system ends a name at its first NUL: "evil.php\0.htm" would name "evil.php". Such a
    // path names nothing, so every call on it fails.
    if (path.find('\0') != std::string::npos) return {};
    return !path.empty() && path[0] == '/' ? path : root_ + path;
}

#endif

std::string RealFileSystem::temporary_name() {
    // splitmix64: a name unlike the last one even across processes started at once; a name
    // that is taken all the same only costs another try.
    std::uint64_t z = (temp_state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    z ^= z >> 31;
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name(kTempPrefix);
    for (std::size_t i = 0; i < kTempLetters; ++i) {
        name += kLetters[z % kLetters.size()];
        z /= kLetters.size();
    }
    return name;
}

#ifndef _WIN32
bool RealFileSystem::is_file(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(resolve(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RealFileSystem::is_dir(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(resolve(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RealFileSystem::exists(const std::string& path) const {
    if (path.empty()) return false;
    struct stat st {};
    if (::stat(resolve(path).c_str(), &st) == 0) return true;
    // Anything but "there is no such name" (no permission to look, a link loop) means that
    // something is there.
    return errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
}

namespace {

// Reads the regular file `abs` whole; `st` is what the system said of it when it was opened.
bool read_whole(const std::string& abs, std::string& out, struct stat& st, std::string* reason) {
    int fd = open_regular(abs, O_RDONLY, st, reason);
    if (fd < 0) return false;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    int err = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (err != 0) {
        out.clear();
        give_reason(reason, error_text(err));
        return false;
    }
    out.resize(got);
    return true;
}

// The same file, not written to, renamed over, cut or given other rights between two looks.
bool unchanged(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

// One thread that reads the files it is given, one after another, and keeps their bytes with
// what the system said of each file, until they are taken or two later calls have come.
class RealFileSystem::ReadAhead {
  public:
    struct File {
        std::string bytes;
        struct stat st {};
        std::uint64_t call = 0;
        Prepared prepared;
    };

    ReadAhead() : thread_([this] { run(); }) {}
    ~ReadAhead() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    void add(std::vector<ReadAheadFile> files) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++call_;
            std::erase_if(done_, [&](const auto& e) { return e.second.call + 1 < call_; });
            for (ReadAheadFile& f : files) todo_.push_back({std::move(f), call_});
        }
        changed_.notify_all();
    }

    bool busy() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return !todo_.empty() || !busy_.empty();
    }

    /// What was read of `abs`; waits while it is being read. A file not yet begun is left to
    /// the caller, who would otherwise only wait for the same read.
    std::optional<File> take(const std::string& abs) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto queued = std::find_if(todo_.begin(), todo_.end(),
                                         [&](const Todo& t) { return t.file.path == abs; });
        if (queued != todo_.end()) {
            todo_.erase(queued);
            return std::nullopt;
        }
        changed_.wait(lock, [&] { return busy_ != abs; });
        const auto it = done_.find(abs);
        if (it == done_.end()) return std::nullopt;
        File f = std::move(it->second);
        done_.erase(it);
        return f;
    }

  private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stop_ || !todo_.empty(); });
            if (stop_) return;
            File f;
            f.call = todo_.front().call;
            busy_ = std::move(todo_.front().file.path);
            const Prepare prepare = std::move(todo_.front().file.prepare);
            todo_.pop_front();
            lock.unlock();
            // A file that changes while it is read is not kept: its bytes may be of neither
            // version.
            struct stat after {};
            const bool whole = read_whole(busy_, f.bytes, f.st, nullptr) &&
                               ::stat(busy_.c_str(), &after) == 0 && unchanged(f.st, after);
            if (whole && prepare) {
                // What cannot be made ahead is made by the reader, as if nothing was read ahead.
                try {
                    f.prepared = prepare(f.bytes);
                } catch (...) {
                    f.prepared.reset();
                }
            }
            lock.lock();
            if (whole) done_.insert_or_assign(busy_, std::move(f));
            busy_.clear();
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    struct Todo {
        ReadAheadFile file;
        std::uint64_t call;
    };
    std::deque<Todo> todo_;
    std::unordered_map<std::string, File> done_;
    std::string busy_;
    std::uint64_t call_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

void RealFileSystem::read_ahead(const std::vector<ReadAheadFile>& files) {
    std::vector<ReadAheadFile> absolute;
    for (const ReadAheadFile& f : files) {
        std::string abs = resolve(f.path);
        if (!abs.empty()) absolute.emplace_back(std::move(abs), f.prepare);
    }
    if (absolute.empty()) return;
    if (!ahead_) ahead_ = std::make_shared<ReadAhead>();
    ahead_->add(std::move(absolute));
}

bool RealFileSystem::reading_ahead() const { return ahead_ && ahead_->busy(); }

bool RealFileSystem::read(const std::string& path, std::string& out, std::string* reason) const {
    Prepared unused;
    return read_prepared(path, out, unused, reason);
}

bool RealFileSystem::read_prepared(const std::string& path, std::string& out, Prepared& prepared,
                                   std::string* reason) const {
    out.clear();
    prepared.reset();
    if (path.empty()) {
        give_reason(reason, error_text(ENOENT));
        return false;
    }
    const std::string abs = resolve(path);
    if (ahead_) {
        struct stat now {};
        if (std::optional<ReadAhead::File> f = ahead_->take(abs);
            f && ::stat(abs.c_str(), &now) == 0 && unchanged(f->st, now)) {
            out = std::move(f->bytes);
            prepared = std::move(f->prepared);
            return true;
        }
    }
    struct stat st {};
    return read_whole(abs, out, st, reason);
}

bool RealFileSystem::read_prefix(const std::string& path, std::size_t max, std::string& out) const {
    if (path.empty()) {
        out.clear();
        return false;
    }
    struct stat st {};
    int fd = open_regular(resolve(path), O_RDONLY, st, nullptr);
    if (fd < 0) {
        out.clear();
        return false;
    }
    // A buffer of the last read has the size already: its bytes are read over, not cleared.
    out.resize(std::min(max, static_cast<std::size_t>(st.st_size)));
    std::size_t got = 0;
    bool ok = true;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(ok ? got : 0);
    return ok;
}

#ifdef O_TMPFILE
// A new file is written as a file without a name in its directory and linked under its name
// once whole: a killed run leaves nothing behind, and it costs about what writing in place
// did, where a temporary name and a rename cost a directory change more.
RealFileSystem::Unnamed RealFileSystem::write_unnamed(const std::string& dir,
                                                      const std::string& abs,
                                                      std::string_view bytes, int& err) {
    // 0666 lets the umask (or a default ACL) decide the mode, as for any new file.
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return Unnamed::kNotWritten;  // a file system without unnamed files, say
    if (!write_all(fd, bytes)) {
        err = errno;
        ::close(fd);
        return Unnamed::kFailed;
    }
    // Linking the descriptor itself saves a walk through /proc, where the kernel lets us.
    int rc = -1;
    if (link_by_descriptor_) {
        if (seams_.refuse_descriptor_links) {
            errno = ENOENT;
        } else {
            rc = ::linkat(fd, "", AT_FDCWD, abs.c_str(), AT_EMPTY_PATH);
        }
        if (rc != 0 && errno != EEXIST) link_by_descriptor_ = false;
    }
    if (rc != 0 && !link_by_descriptor_) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        rc = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, abs.c_str(), AT_SYMLINK_FOLLOW);
    }
    const bool closed = ::close(fd) == 0;
    if (!closed) err = errno;
    if (rc != 0) return Unnamed::kNotWritten;  // the name is taken
    if (closed) return Unnamed::kWritten;
    ::unlink(abs.c_str());
    return Unnamed::kFailed;
}
#endif

WriteResult RealFileSystem::write(const std::string& path, std::string_view bytes,
                                  std::string* reason) {
    auto failed = [reason](int err) {
        give_reason(reason, err == 0 ? std::string(kNotRegularFile) : error_text(err));
        return WriteResult::kFailed;
    };
    const std::string abs = resolve(path);
    if (abs.empty()) return failed(path.empty() ? ENOENT : EINVAL);
    const std::string dir = abs.substr(0, abs.rfind('/') + 1);
    struct stat old {};
    bool replacing = false;
    int fd = open_regular(abs, O_RDONLY, old, nullptr);
    if (fd >= 0) {
        const bool same = same_bytes(fd, old, bytes);
        ::close(fd);
        if (same) return WriteResult::kUnchanged;
        replacing = true;
    } else if (errno != ENOENT && ::stat(abs.c_str(), &old) == 0) {
        // A file we may not read is replaced all the same, as the rename allows; a directory,
        // FIFO or device is left alone.
        if (!S_ISREG(old.st_mode)) return failed(S_ISDIR(old.st_mode) ? EISDIR : 0);
        replacing = true;
    }
#ifdef O_TMPFILE
    if (!replacing) {
        int err = 0;
        Unnamed u = write_unnamed(dir, abs, bytes, err);
        if (u == Unnamed::kWritten) return WriteResult::kWritten;
        if (u == Unnamed::kFailed) return failed(err);
    }
#endif
    // The temporary file sits beside the target, so that the rename stays on one file system
    // and is atomic.
    std::string tmp;
    int out = -1;
    for (int tries = 0; out < 0 && tries < 100; ++tries) {
        tmp = dir + temporary_name();
        out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out < 0 && errno != EEXIST) return failed(errno);
        if (out >= 0 && !hold_temporary(out)) {
            // Another build took it for a killed run's leftover before the lock was ours.
            ::close(out);
            out = -1;
        }
    }
    if (out < 0) return failed(EEXIST);
    if (seams_.temporary_made) seams_.temporary_made(tmp);
    if (replacing) ::fchmod(out, old.st_mode & 07777);
    int err = 0;
    bool ok = write_all(out, bytes);
    if (!ok) err = errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), abs.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return failed(err);
    }
    return WriteResult::kWritten;
}

WriteResult RealFileSystem::write_new(const std::string& path, std::string_view bytes,
                                      std::string* reason) {
#ifdef O_TMPFILE
    // The link fails on a name that is taken, so a file the listing missed is not replaced
    // unseen: the full way then compares it.
    const std::string abs = resolve(path);
    if (!abs.empty()) {
        int err = 0;
        switch (write_unnamed(abs.substr(0, abs.rfind('/') + 1), abs, bytes, err)) {
            case Unnamed::kWritten:
                return WriteResult::kWritten;
            case Unnamed::kFailed:
                give_reason(reason, error_text(err));
                return WriteResult::kFailed;
            case Unnamed::kNotWritten:
                break;
        }
    }
#endif
    return write(path, bytes, reason);
}

bool RealFileSystem::append(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    struct stat st {};
    int fd = open_regular(resolve(path), O_WRONLY | O_CREAT | O_APPEND, st, nullptr);
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes);
    return (::close(fd) == 0) && ok;
}

bool RealFileSystem::make_dir(const std::string& path) {
    return !path.empty() && (::mkdir(resolve(path).c_str(), 0777) == 0 || is_dir(path));
}

bool RealFileSystem::remove(const std::string& path) {
    return !path.empty() && ::unlink(resolve(path).c_str()) == 0;
}

bool RealFileSystem::remove_stale(const std::string& path) {
    if (path.empty()) return false;
    const std::string abs = resolve(path);
    int fd = ::open(abs.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    struct stat held {};
    bool stale = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode);
    if (stale && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Held: a write is under way. Another failure means that locks are not kept here.
        stale = errno != EWOULDBLOCK &&
                std::chrono::system_clock::now() -
                        std::chrono::system_clock::from_time_t(held.st_mtim.tv_sec) >
                    kUnlockedStaleAge;
    }
    // The lock is ours now, so no write can take the file up again; the name must still be
    // that file's, not a new temporary that took the name after a write renamed this one.
    struct stat named {};
    stale = stale && ::lstat(abs.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino && ::unlink(abs.c_str()) == 0;
    ::close(fd);
    return stale;
}

bool RealFileSystem::rename(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return false;
    const std::string a = resolve(from);
    const std::string b = resolve(to);
    std::error_code ec;
    // Two names of one file (a case-only rename on a case-insensitive disk) may be renamed.
    if (fs::exists(b, ec) && !fs::equivalent(a, b, ec)) return false;
    return ::rename(a.c_str(), b.c_str()) == 0;
}

std::vector<DirEntry> RealFileSystem::list(const std::string& dir) const {
    std::vector<DirEntry> out;
    const std::string abs = resolve(dir);
    DIR* d = abs.empty() ? nullptr : ::opendir(abs.c_str());
    if (d == nullptr) return out;
    // The entry's type comes with its name; only a link (to a directory or not) or a file
    // system that gives no type costs a look at the entry itself.
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        bool is_dir = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            is_dir = ::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        out.push_back({std::string(name), is_dir});
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

bool RealFileSystem::change_dir(const std::string& path) {
    if (path.empty()) return false;
    // The root takes the form a chdir gives the process's directory (links resolved), since
    // messages and folder names are taken from it.
    char* real = ::realpath(resolve(path).c_str(), nullptr);
    if (real == nullptr) return false;
    std::string dir = with_slash(real);
    std::free(real);
    // As for a chdir, the directory must be searchable.
    struct stat st {};
    if (::stat((dir + ".").c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    root_ = std::move(dir);
    return true;
}

#endif

// ---- in memory ----

MemoryFileSystem::MemoryFileSystem(std::string root) : cwd_(std::move(root)) {
    if (cwd_.empty() || cwd_.back() != '/') cwd_ += '/';
    add_dir(cwd_);
}

std::string MemoryFileSystem::absolute(const std::string& path) const {
#ifdef _WIN32
    // As the disk there: "\\" separates too, and "c:\\x" is a full path (kept as "/c:/x").
    constexpr std::string_view kSeps = "/\\";
    const bool drive = path.size() >= 2 && path[1] == ':';
    const bool full = drive || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
    std::string p = drive ? "/" + path : full ? path : cwd_ + path;
#else
    constexpr std::string_view kSeps = "/";
    std::string p = (!path.empty() && path[0] == '/') ? path : cwd_ + path;
#endif
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t e = p.find_first_of(kSeps, start);
        if (e == std::string::npos) e = p.size();
        std::string part = p.substr(start, e - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = e + 1;
    }
    std::string out;
    for (const auto& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

std::string MemoryFileSystem::parent(const std::string& abs) const {
    std::size_t p = abs.rfind('/');
    return p == 0 || p == std::string::npos ? "/" : abs.substr(0, p);
}

void MemoryFileSystem::add_dir(const std::string& path) {
    std::string abs = absolute(path);
    while (dirs_.insert(abs).second && abs != "/") abs = parent(abs);
}

void MemoryFileSystem::add_file(const std::string& path, std::string_view bytes) {
    std::string abs = absolute(path);
    add_dir(parent(abs));
    files_[abs] = std::string(bytes);
}

bool MemoryFileSystem::is_file(const std::string& path) const {
    return !path.empty() && files_.count(absolute(path)) != 0;
}

bool MemoryFileSystem::is_dir(const std::string& path) const {
    return !path.empty() && dirs_.count(absolute(path)) != 0;
}

bool MemoryFileSystem::exists(const std::string& path) const {
    if (path.empty()) return false;
    std::string abs = absolute(path);
    return files_.count(abs) != 0 || dirs_.count(abs) != 0;
}

bool MemoryFileSystem::read(const std::string& path, std::string& out, std::string* reason) const {
    out.clear();
    std::string abs = absolute(path);
    auto it = path.empty() ? files_.end() : files_.find(abs);
    int err = 0;
    if (it == files_.end()) {
        err = !path.empty() && dirs_.count(abs) ? EISDIR : ENOENT;
    } else if (denied_.count(abs)) {
        err = EACCES;
    }
    if (err != 0) {
        give_reason(reason, error_text(err));
        return false;
    }
    out = it->second;
    return true;
}

WriteResult MemoryFileSystem::write(const std::string& path, std::string_view bytes,
                                    std::string* reason) {
    std::string abs = absolute(path);
    if (path.empty() || !dirs_.count(parent(abs))) {
        give_reason(reason, error_text(ENOENT));
        return WriteResult::kFailed;
    }
    if (dirs_.count(abs)) {
        give_reason(reason, error_text(EISDIR));
        return WriteResult::kFailed;
    }
    if (failing_.count(abs)) {
        give_reason(reason, error_text(ENOSPC));
        return WriteResult::kFailed;
    }
    if (interrupted_.count(abs)) {
        const std::string dir = parent(abs);
        const std::string letters = std::to_string(1000000 + ++temporaries_).substr(1);
        files_[(dir == "/" ? dir : dir + "/") + std::string(kTempPrefix) + letters] =
            std::string(bytes.substr(0, bytes.size() / 2));
        give_reason(reason, error_text(EINTR));
        return WriteResult::kFailed;
    }
    auto it = files_.find(abs);
    // Bytes that cannot be read cannot be compared either.
    if (it != files_.end() && it->second == bytes && !denied_.count(abs)) {
        return WriteResult::kUnchanged;
    }
    files_[abs] = std::string(bytes);
    ++writes_;
    return WriteResult::kWritten;
}

bool MemoryFileSystem::append(const std::string& path, std::string_view bytes) {
    std::string abs = absolute(path);
    if (failing_.count(abs) || !dirs_.count(parent(abs)) || dirs_.count(abs)) return false;
    files_[abs] += bytes;
    return true;
}

bool MemoryFileSystem::make_dir(const std::string& path) {
    std::string abs = absolute(path);
    if (dirs_.count(abs)) return true;
    if (!dirs_.count(parent(abs)) || files_.count(abs)) return false;
    dirs_.insert(abs);
    return true;
}

bool MemoryFileSystem::remove(const std::string& path) { return files_.erase(absolute(path)) != 0; }

bool MemoryFileSystem::rename(const std::string& from, const std::string& to) {
    std::string a = absolute(from);
    std::string b = absolute(to);
    auto it = files_.find(a);
    if (it == files_.end() || files_.count(b) || dirs_.count(b) || !dirs_.count(parent(b))) {
        return a == b && it != files_.end();
    }
    std::string bytes = std::move(it->second);
    files_.erase(it);
    files_[b] = std::move(bytes);
    return true;
}

std::vector<DirEntry> MemoryFileSystem::list(const std::string& dir) const {
    std::string abs = absolute(dir.empty() ? "." : dir);
    std::string prefix = abs == "/" ? "/" : abs + "/";
    std::vector<DirEntry> out;
    for (const auto& [path, bytes] : files_) {
        if (path.compare(0, prefix.size(), prefix) == 0 &&
            path.find('/', prefix.size()) == std::string::npos) {
            out.push_back({path.substr(prefix.size()), false});
        }
    }
    for (const auto& d : dirs_) {
        if (d != abs && d.compare(0, prefix.size(), prefix) == 0 &&
            d.find('/', prefix.size()) == std::string::npos) {
            out.push_back({d.substr(prefix.size()), true});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

bool MemoryFileSystem::change_dir(const std::string& path) {
    std::string abs = absolute(path);
    if (!dirs_.count(abs)) return false;
    cwd_ = abs == "/" ? "/" : abs + "/";
    return true;
}

}  // namespace lom
