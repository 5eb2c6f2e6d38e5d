/*
 * Reports changes in directories through inotify, with an eventfd beside it so that a blocked
 * wait() can be ended from another thread. add() and remove() keep two maps in step, from
 * directory to watch descriptor and back, and wait() uses the second to turn kernel events into
 * paths. A directory that is deleted or moved, or whose watch the kernel drops, leaves both maps
 * and is named in dirs; it needs a new add() to be seen again. The maps have no lock, so add(),
 * remove() and wait() must not overlap, while wake() touches only its descriptor.
 */
#include <cstring>
#include <map>

#include "watch/notifier.h"

#ifdef __linux__
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#endif

namespace lom {

#ifdef __linux__

namespace {

// What editors do when they save: write in place, truncate and write, rename a temporary
// over the file, delete and create; and what takes the directory itself away.
constexpr std::uint32_t kMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                IN_MOVE_SELF | IN_ONLYDIR;

// File systems whose changes made elsewhere (another machine, the host of a virtual machine,
// a user-space daemon) never reach this kernel's notification.
struct Unseen {
    unsigned long type;
    const char* kind;
};
constexpr Unseen kUnseen[] = {
    {0x6969, "an NFS share"},           {0x517B, "an SMB share"},
    {0xFF534D42, "a CIFS share"},       {0xFE534D42, "an SMB share"},
    {0x01021997, "a 9p share"},         {0x786F4256, "a VirtualBox shared folder"},
    {0x65735546, "a FUSE file system"}, {0x5346414F, "an AFS share"},
    {0x00C36400, "a Ceph file system"},
};

class InotifyNotifier : public Notifier {
  public:
    InotifyNotifier(int fd, int wake_fd) : fd_(fd), wake_fd_(wake_fd) {}
    ~InotifyNotifier() override {
        ::close(fd_);
        ::close(wake_fd_);
    }

    bool sees_changes(const std::string& dir, std::string* why) const override {
        struct statfs st {};
        // A path that cannot be queried counts as visible, which leaves it to add() to find out
        // what is wrong with it.
        if (::statfs(dir.c_str(), &st) != 0) return true;
        // The field is signed on some systems; the cast lets a value with its top bit set, such as
        // 0xFF534D42, match the table.
        const auto type = static_cast<unsigned long>(st.f_type);
        for (const Unseen& u : kUnseen) {
            if (u.type != type) continue;
            if (why != nullptr) *why = u.kind;
            return false;
        }
        return true;
    }

    Added add(const std::string& dir, std::string* error) override {
        if (wd_of_.count(dir) != 0) return Added::kWatched;
        const int wd = ::inotify_add_watch(fd_, dir.c_str(), kMask);
        if (wd < 0) {
            // IN_ONLYDIR makes a plain file at this path fail with ENOTDIR, so it counts as
            // missing like an absent directory, and error stays untouched.
            if (errno == ENOENT || errno == ENOTDIR) return Added::kMissing;
            if (error != nullptr) {
                *error = errno == ENOSPC ? "the system's limit of inotify watches is reached "
                                           "(fs.inotify.max_user_watches)"
                                         : std::strerror(errno);
            }
            return Added::kFailed;
        }
        // Two spellings of one directory (a symbolic link) share one watch.
        by_wd_[wd].push_back(dir);
        wd_of_[dir] = wd;
        return Added::kWatched;
    }

    void remove(const std::string& dir) override {
        auto it = wd_of_.find(dir);
        if (it == wd_of_.end()) return;
        const int wd = it->second;
        wd_of_.erase(it);
        std::vector<std::string>& names = by_wd_[wd];
        names.erase(std::remove(names.begin(), names.end(), dir), names.end());
        // The kernel's watch goes only with its last spelling: with /a/ and /b/ on one descriptor,
        // removing /a/ leaves /b/ reporting. The IN_IGNORED that follows a real removal finds no
        // entry in by_wd_ and is skipped.
        if (names.empty()) {
            by_wd_.erase(wd);
            ::inotify_rm_watch(fd_, wd);
        }
    }

    Events wait(std::chrono::milliseconds timeout) override {
        Events out;
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        // The count must fit an int: a negative timeout waits without end, and 5000000000 ms is
        // cut to 1000000000, about eleven days.
        const int ms = timeout.count() < 0            ? -1
                       : timeout.count() > 1000000000 ? 1000000000
                                                      : static_cast<int>(timeout.count());
        if (::poll(fds, 2, ms) <= 0) return out;
        if ((fds[1].revents & POLLIN) != 0) {
            // Reading takes the counter back to zero, so several wake() calls made before it end a
            // single wait. Left unread, it would make later polls return at once.
            std::uint64_t n = 0;
            (void)!::read(wake_fd_, &n, sizeof n);
        }
        if ((fds[0].revents & POLLIN) != 0) read_events(out);
        return out;
    }

    void wake() override {
        const std::uint64_t one = 1;
        (void)!::write(wake_fd_, &one, sizeof one);
    }

  private:
    void read_events(Events& out) {
        alignas(inotify_event) char buf[64 * 1024];
        // Empties the queue: the descriptor is non-blocking, so a read with nothing left fails and
        // ends the loop instead of hanging.
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) return;
            for (ssize_t at = 0; at < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
                // Records vary in length, and len includes the padding after the name: a 16-byte
                // header with a len of 16 moves on by 32. An event about the directory itself has
                // a len of 0.
                at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
                if ((ev->mask & IN_Q_OVERFLOW) != 0) {
                    out.overflow = true;
                    continue;
                }
                auto it = by_wd_.find(ev->wd);
                if (it == by_wd_.end()) continue;
                if (ev->len > 0) {
                    // Directory and name are joined without a separator, so a directory has to be
                    // added with its trailing slash.
                    for (const std::string& dir : it->second) out.files.push_back(dir + ev->name);
                }
                if ((ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
                    // A moved directory's watch would go on reporting its new place.
                    for (const std::string& dir : it->second) {
                        out.dirs.push_back(dir);
                        wd_of_.erase(dir);
                    }
                    if ((ev->mask & IN_IGNORED) == 0) ::inotify_rm_watch(fd_, ev->wd);
                    by_wd_.erase(it);
                }
            }
        }
    }

    int fd_;
    int wake_fd_;
    std::map<int, std::vector<std::string>> by_wd_;
    std::map<std::string, int> wd_of_;
};

}  // namespace

std::unique_ptr<Notifier> make_notifier(std::string* error) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        if (error != nullptr) *error = std::strerror(errno);
        return nullptr;
    }
    const int wake_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd < 0) {
        // The error text is taken before close(), which may change errno.
        if (error != nullptr) *error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<InotifyNotifier>(fd, wake_fd);
}

#else

std::unique_ptr<Notifier> make_notifier(std::string*) { return nullptr; }

#endif

}  // namespace lom
