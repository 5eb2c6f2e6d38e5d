// The watcher's view of its files: size, time stamp and file identity, looked at again when
// a change notification names the file, or polled where notification sees nothing (network
// and virtual-machine shares).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lom {

/// What one look at a file saw.
struct FileStamp {
    enum class Kind { kMissing, kUnreadable, kPresent };
    Kind kind = Kind::kMissing;
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
    /// The file's inode number (0 on Windows): a file renamed over another one is new even
    /// when a copy kept its size and time.
    std::uint64_t id = 0;

    bool operator==(const FileStamp&) const = default;
};

/// A build's input path in the system's spelling: on Windows the build names inputs with "/"
/// only ("/c:/site/x.htm", "/host/share/x.htm" below `site_dir` "\\host\share\"), which
/// becomes "c:\site\x.htm" and "\\host\share\x.htm"; elsewhere the path as it is.
std::string native_input_path(const std::string& path, const std::string& site_dir);

/// One stat (and a read-permission check) of the file.
FileStamp stamp_file(const std::string& path);

/// A set of files and the stamp each had when last looked at.
class Poller {
  public:
    /// Makes `files` the watched set: a file already watched keeps the stamp it had, so that
    /// a change made while a build ran is still seen; a new one is stamped now.
    void watch(const std::vector<std::string>& files);
    /// Looks at every file again; the files whose stamp changed, in name order.
    std::vector<std::string> poll();
    /// Looks at these files again (ones not watched are passed over); those whose stamp
    /// changed, in the order given.
    std::vector<std::string> poll(const std::vector<std::string>& files);
    bool watches(const std::string& path) const { return stamps_.count(path) != 0; }

    /// The watched files, in name order.
    std::vector<std::string> files() const;
    /// The stamp a file had when last looked at (kMissing for a file not watched).
    FileStamp stamp(const std::string& path) const;

  private:
    std::map<std::string, FileStamp> stamps_;
};

}  // namespace lom
