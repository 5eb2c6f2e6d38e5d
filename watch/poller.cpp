/*
 * Finds changed files by comparing each one's fresh stamp with the stored one, which the new stamp
 * then replaces, so that a change is reported once.
 */
#include "watch/poller.h"

namespace lom {

void Poller::watch(const std::vector<std::string>& files) {
    std::map<std::string, FileStamp> next;
    for (const std::string& f : files) {
        auto old = stamps_.find(f);
        // With a and b watched, a call with b and c keeps b's old stamp, stamps c now and drops a.
        // A name given twice is entered once.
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

std::vector<std::string> Poller::poll(const std::vector<std::string>& files) {
    std::vector<std::string> changed;
    for (const std::string& f : files) {
        auto it = stamps_.find(f);
        if (it == stamps_.end()) continue;
        FileStamp now = stamp_file(f);
        if (now != it->second) {
            // Storing the stamp at once also means that a name repeated in the list is not
            // reported again for the same change.
            it->second = now;
            changed.push_back(f);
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
