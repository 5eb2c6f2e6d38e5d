#include "watch/poller.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lom {

FileStamp stamp_file(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        s.kind = errno == ENOENT || errno == ENOTDIR ? FileStamp::Kind::kMissing
                                                     : FileStamp::Kind::kUnreadable;
        return s;
    }
    // A directory or a file without read permission is as good as unreadable to the build.
    if (!S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0) {
        s.kind = FileStamp::Kind::kUnreadable;
        return s;
    }
    s.kind = FileStamp::Kind::kPresent;
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

void Poller::watch(const std::vector<std::string>& files) {
    std::map<std::string, FileStamp> next;
    for (const std::string& f : files) {
        auto old = stamps_.find(f);
        next.emplace(f, old != stamps_.end() ? old->second : stamp_file(f));
    }
    stamps_ = std::move(next);
}

std::vector<std::string> Poller::poll() {
    std::vector<std::string> changed;
    for (auto& [path, stamp] : stamps_) {
        FileStamp now = stamp_file(path);
        if (now != stamp) {
            stamp = now;
            changed.push_back(path);
        }
    }
    return changed;
}

std::vector<std::string> Poller::files() const {
    std::vector<std::string> out;
    out.reserve(stamps_.size());
    for (const auto& entry : stamps_) out.push_back(entry.first);
    return out;
}

FileStamp Poller::stamp(const std::string& path) const {
    auto it = stamps_.find(path);
    return it == stamps_.end() ? FileStamp{} : it->second;
}

}  // namespace lom
