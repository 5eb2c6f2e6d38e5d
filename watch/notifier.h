// Change notification on the directories that hold a watch's files: inotify on Linux,
// ReadDirectoryChangesW on Windows. It only says where to look; the stamps of the files
// named say whether they changed.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace lom {

class Notifier {
  public:
    enum class Added { kWatched, kMissing, kFailed };

    /// What one wait brought.
    struct Events {
        /// Full paths of the entries events named, in a watched directory's spelling.
        std::vector<std::string> files;
        /// Watched directories that went away or were moved: every file of theirs is to be
        /// looked at, and they are no longer watched.
        std::vector<std::string> dirs;
        /// Events were lost: every file is to be looked at.
        bool overflow = false;
    };

    virtual ~Notifier() = default;
    /// False for a directory on a file system whose changes notification does not see
    /// (network and virtual-machine shares, FUSE), which is to be polled; `*why` then names
    /// the file system's kind ("a FUSE file system").
    virtual bool sees_changes(const std::string& dir, std::string* why) const = 0;
    /// Starts watching the entries of `dir` (a full path ending with the separator); on
    /// kFailed `*error` says why.
    virtual Added add(const std::string& dir, std::string* error) = 0;
    virtual void remove(const std::string& dir) = 0;
    /// Waits up to `timeout` (negative: without end) for events or a wake().
    virtual Events wait(std::chrono::milliseconds timeout) = 0;
    /// Ends the wait at once, or the next one. Safe from a signal handler.
    virtual void wake() = 0;
};

/// The platform's notifier; nullptr where there is none, with `*error` saying why when the
/// system refused one.
std::unique_ptr<Notifier> make_notifier(std::string* error);

}  // namespace lom
