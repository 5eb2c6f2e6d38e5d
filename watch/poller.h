// The watcher's view of its files: size, time stamp and file identity, looked at again when
// a change notification names the file, or polled where notification sees nothing (network
// and virtual-machine shares).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/fileinfo.h"

namespace lom {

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
