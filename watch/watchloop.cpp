#include "watch/watchloop.h"

#include <utility>

namespace lom {

WatchLoop::WatchLoop(WatchOptions options, Reporter& reporter, BuildFn build)
    : options_(std::move(options)), reporter_(reporter), build_(std::move(build)) {}

void WatchLoop::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true);
    }
    wake_.notify_all();
}

bool WatchLoop::sleep() {
    std::unique_lock<std::mutex> lock(mutex_);
    return !wake_.wait_for(lock, options_.interval, [this] { return stop_.load(); });
}

std::string WatchLoop::shown(const std::string& path) const {
    const std::string& dir = options_.site_dir;
    if (!dir.empty() && path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0) {
        return path.substr(dir.size());
    }
    return path;
}

void WatchLoop::report_lost_files() {
    for (const std::string& f : poller_.files()) {
        const FileStamp::Kind kind = poller_.stamp(f).kind;
        auto [it, fresh] = reported_.emplace(f, kind);
        // A file first seen missing or unreadable is left to the build's own messages.
        if (fresh || it->second == kind) continue;
        it->second = kind;
        if (kind == FileStamp::Kind::kMissing) {
            reporter_.message(nullptr, shown(f) + " has disappeared");
        } else if (kind == FileStamp::Kind::kUnreadable) {
            reporter_.message(nullptr, "Cannot read " + shown(f));
        }
    }
}

std::vector<std::string> WatchLoop::build(const std::vector<std::string>& changed) {
    report_lost_files();
    const std::vector<std::string> before = poller_.files();
    // File times come from a coarse clock that may lag this one a little.
    const std::int64_t started =
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            (std::chrono::system_clock::now() - std::chrono::milliseconds(20)).time_since_epoch())
            .count();
    const Summary s = build_(changed);

    std::set<std::string> next(options_.always.begin(), options_.always.end());
    next.insert(s.inputs.begin(), s.inputs.end());
    for (const std::string& f : before) {
        // A build that stopped early read only part of its inputs; a file that has gone is
        // kept so that its return brings a rebuild.
        if (s.stopped || s.inputs.empty() || poller_.stamp(f).kind != FileStamp::Kind::kPresent) {
            next.insert(f);
        }
    }
    poller_.watch(std::vector<std::string>(next.begin(), next.end()));
    // A file watched before keeps its stamp from before the build, so the next poll sees an
    // edit made meanwhile; a new file has no such stamp, and its time has to tell. That
    // brings at most one more build, even with a clock that disagrees with the file server.
    std::vector<std::string> late;
    const std::set<std::string> known(before.begin(), before.end());
    for (const std::string& f : poller_.files()) {
        const FileStamp stamp = poller_.stamp(f);
        // Files new to the set count from what they are now, not as lost.
        reported_.emplace(f, stamp.kind);
        if (known.count(f) == 0 && stamp.kind == FileStamp::Kind::kPresent &&
            stamp.mtime_ns >= started) {
            late.push_back(f);
        }
    }
    return late;
}

void WatchLoop::run() {
    // The fixed files are stamped before the first build, so that an edit made while it
    // runs is seen.
    poller_.watch(options_.always);
    std::vector<std::string> late = build({});
    std::set<std::string> pending(late.begin(), late.end());
    auto last_change = std::chrono::steady_clock::now();
    while (!stop_requested() && sleep()) {
        const std::vector<std::string> changed = poller_.poll();
        const auto now = std::chrono::steady_clock::now();
        if (!changed.empty()) {
            pending.insert(changed.begin(), changed.end());
            last_change = now;
            continue;
        }
        if (pending.empty() || now - last_change < options_.settle) continue;
        late = build(std::vector<std::string>(pending.begin(), pending.end()));
        pending = std::set<std::string>(late.begin(), late.end());
        last_change = std::chrono::steady_clock::now();
    }
}

}  // namespace lom
