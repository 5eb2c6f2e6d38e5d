#include "watch/watchloop.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace lom {

namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

/// The directory part of a full path, with its separator.
std::string dir_of(const std::string& path) {
#ifdef _WIN32
    const std::size_t cut = path.find_last_of("\\/");
#else
    const std::size_t cut = path.rfind('/');
#endif
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

/// A path as notification and the build may spell it differently: on Windows letter case
/// does not tell names apart.
std::string name_key(std::string path) {
#ifdef _WIN32
    for (char& c : path) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '/') c = '\\';
    }
#endif
    return path;
}

/// Where a file that is a symbolic link (or lies below one) really is; empty when it is
/// where its path says.
std::string link_target(const std::string& path) {
#ifdef _WIN32
    (void)path;
    return {};
#else
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec || real.string() == path) return {};
    return real.string();
#endif
}

milliseconds until(Steady::time_point t) {
    const auto left = std::chrono::ceil<milliseconds>(t - Steady::now());
    return std::max(left, milliseconds(0));
}

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

std::string status_time() {
    const DateTime d = SystemClock().now();
    return two(d.hour) + ":" + two(d.minute) + ":" + two(d.second);
}

WatchLoop::WatchLoop(WatchOptions options, Reporter& reporter, BuildFn build)
    : options_(std::move(options)), reporter_(reporter), build_(std::move(build)) {
    if (options_.poll) return;
    std::string error;
    notifier_ = options_.notifier ? options_.notifier(&error) : make_notifier(&error);
    if (!notifier_ && !error.empty()) {
        reporter_.message(nullptr,
                          "Cannot watch for changes (" + error + "); " + looking() + " instead");
        no_notifier_ = error;
    }
}

std::string WatchLoop::looking() const {
    return "looking every " + std::to_string(options_.interval.count()) + " ms";
}

void WatchLoop::say_how(const std::string& dir, const std::string& how, bool failed) {
    std::string& said = said_how_[name_key(dir)];
    if (said == how) return;
    said = how;
    // That notification works, or why a folder is polled instead, is no fault.
    if (failed) {
        reporter_.message(nullptr, how);
    } else {
        reporter_.notice(how);
    }
}

void WatchLoop::request_stop() {
    stop_.store(true);
    if (notifier_) notifier_->wake();
}

void WatchLoop::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true);
    }
    wake_.notify_all();
    if (notifier_) notifier_->wake();
}

bool WatchLoop::wait(milliseconds timeout) {
    if (notifier_) {
        events_ = notifier_->wait(timeout);
        return !stop_requested();
    }
    if (timeout.count() < 0) timeout = options_.interval;
    std::unique_lock<std::mutex> lock(mutex_);
    return !wake_.wait_for(lock, timeout, [this] { return stop_.load(); });
}

std::string WatchLoop::shown(const std::string& path) const {
    const std::string& dir = options_.site_dir;
    if (!dir.empty() && path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0) {
        return path.substr(dir.size());
    }
    if (!dir.empty() && path == dir) return "the site directory";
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

std::vector<std::string> WatchLoop::sync_watches() {
    polled_.clear();
    dir_files_.clear();
    by_name_.clear();
    if (!notifier_) {
        polled_ = poller_.files();
        for (const std::string& f : polled_) {
            const std::string dir = dir_of(f);
            say_how(dir, "Watching " + shown(dir) + ": " + looking() +
                             (options_.poll ? ", as --poll asks"
                                            : ", since the system gives no change notification"));
        }
        return {};
    }
    std::map<std::string, std::vector<std::string>> wanted;
    for (const std::string& f : poller_.files()) {
        wanted[dir_of(f)].push_back(f);
        by_name_[name_key(f)].push_back(f);
        // An edit of a linked file happens where the link leads.
        const std::string target = link_target(f);
        if (!target.empty()) {
            wanted[dir_of(target)].push_back(f);
            by_name_[name_key(target)].push_back(f);
        }
    }
    std::set<std::string> polled, keep;
    waiting_.clear();
    for (auto& [dir, files] : wanted) {
        Notifier::Added added = Notifier::Added::kFailed;
        std::string error, unseen;
        if (!dir.empty() && notifier_->sees_changes(dir, &unseen)) {
            added = notifier_->add(dir, &error);
        }
        // A folder that is not there yet is waited for in the nearest one that is, where its
        // next part will be made; a part made meanwhile means another try.
        bool waits = false;
        for (int round = 0; round < 3 && added == Notifier::Added::kMissing && !waits; ++round) {
            std::string child = dir.substr(0, dir.size() - 1);
            for (std::string up = dir_of(child); !up.empty() && up.size() < child.size();
                 child = up.substr(0, up.size() - 1), up = dir_of(child)) {
                std::string ignored;
                const Notifier::Added at = notifier_->sees_changes(up, nullptr)
                                               ? notifier_->add(up, &ignored)
                                               : Notifier::Added::kFailed;
                if (at == Notifier::Added::kWatched) {
                    keep.insert(up);
                    if (stamp_file(child).kind == FileStamp::Kind::kMissing) {
                        std::vector<std::string>& w = waiting_[name_key(child)];
                        w.insert(w.end(), files.begin(), files.end());
                        waits = true;
                    } else {
                        added = notifier_->add(dir, &error);
                    }
                }
                if (at != Notifier::Added::kMissing) break;
            }
            if (!waits && added == Notifier::Added::kMissing) continue;
            break;
        }
        if (added == Notifier::Added::kWatched) {
            keep.insert(dir);
            dir_files_[dir] = files;
            say_how(dir, "Watching " + shown(dir) + ": the system tells of its changes");
            continue;
        }
        if (waits) continue;
        if (!unseen.empty()) {
            say_how(dir, "Watching " + shown(dir) + ": " + looking() +
                             ", since the system is not told of changes on " + unseen);
        } else if (added == Notifier::Added::kFailed && !error.empty()) {
            say_how(dir,
                    "Cannot watch " + shown(dir) + " for changes (" + error + "); " + looking() +
                        " instead",
                    true);
        } else if (!dir.empty()) {
            say_how(dir, "Watching " + shown(dir) + ": " + looking() + ", since it is not there");
        }
        polled.insert(files.begin(), files.end());
    }
    for (auto it = watched_dirs_.begin(); it != watched_dirs_.end();) {
        if (keep.count(*it) != 0) {
            ++it;
            continue;
        }
        notifier_->remove(*it);
        it = watched_dirs_.erase(it);
    }
    // What changed in a folder before its watch began has to be looked for.
    std::set<std::string> fresh;
    for (const auto& [dir, files] : dir_files_) {
        if (watched_dirs_.count(dir) == 0) fresh.insert(files.begin(), files.end());
    }
    watched_dirs_.insert(keep.begin(), keep.end());
    polled_.assign(polled.begin(), polled.end());
    return std::vector<std::string>(fresh.begin(), fresh.end());
}

std::vector<std::string> WatchLoop::take_events() {
    Notifier::Events ev = std::move(events_);
    events_ = {};
    if (ev.overflow) {
        // The lost events may have told of a folder's end: every watch is set up anew.
        for (const std::string& dir : watched_dirs_) notifier_->remove(dir);
        watched_dirs_.clear();
        sync_watches();
        return poller_.poll();
    }
    std::set<std::string> look;
    // A directory gone from under its watch, or one come that was waited for, changes what
    // is to be watched.
    bool resync = !ev.dirs.empty();
    for (const std::string& dir : ev.dirs) {
        watched_dirs_.erase(dir);
        const auto it = dir_files_.find(dir);
        if (it != dir_files_.end()) look.insert(it->second.begin(), it->second.end());
    }
    for (const std::string& path : ev.files) {
        const std::string key = name_key(path);
        const auto it = by_name_.find(key);
        if (it != by_name_.end()) look.insert(it->second.begin(), it->second.end());
        const auto waited = waiting_.find(key);
        if (waited != waiting_.end()) {
            look.insert(waited->second.begin(), waited->second.end());
            resync = true;
        }
    }
    if (resync) {
        const std::vector<std::string> fresh = sync_watches();
        look.insert(fresh.begin(), fresh.end());
    }
    return poller_.poll(std::vector<std::string>(look.begin(), look.end()));
}

std::vector<std::string> WatchLoop::build(const std::vector<std::string>& changed) {
    report_lost_files();
    const std::vector<std::string> before = poller_.files();
    // File times come from a coarse clock that may lag this one a little.
    const std::int64_t started =
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            (std::chrono::system_clock::now() - milliseconds(20)).time_since_epoch())
            .count();
    const Summary s = build_(changed);

    std::set<std::string> next(options_.always.begin(), options_.always.end());
    for (const std::string& f : s.inputs) next.insert(native_input_path(f, options_.site_dir));
    for (const std::string& f : before) {
        // A build that stopped early read only part of its inputs; a file that has gone is
        // kept so that its return brings a rebuild.
        if (s.stopped || s.inputs.empty() || poller_.stamp(f).kind != FileStamp::Kind::kPresent) {
            next.insert(f);
        }
    }
    poller_.watch(std::vector<std::string>(next.begin(), next.end()));
    // What changed in a folder before its watch began calls for another build too.
    const std::vector<std::string> fresh = poller_.poll(sync_watches());
    // A file watched before keeps its stamp from before the build, so the next look sees an
    // edit made meanwhile; a new file has no such stamp, and its time has to tell. That
    // brings at most one more build, even with a clock that disagrees with the file server.
    std::vector<std::string> late = fresh;
    const std::set<std::string> known(before.begin(), before.end());
    for (const std::string& f : poller_.files()) {
        const FileStamp stamp = poller_.stamp(f);
        // Files new to the set count from what they are now, not as lost.
        reported_.emplace(f, stamp.kind);
        if (known.count(f) == 0 && stamp.kind == FileStamp::Kind::kPresent &&
            stamp.mtime_ns >= started && std::find(fresh.begin(), fresh.end(), f) == fresh.end()) {
            late.push_back(f);
        }
    }
    return late;
}

void WatchLoop::run() {
    // The fixed files are stamped and watched before the first build, so that an edit made
    // while it runs is seen.
    poller_.watch(options_.always);
    sync_watches();
    std::vector<std::string> late = build({});
    std::set<std::string> pending(late.begin(), late.end());
    auto last_change = Steady::now();
    auto next_poll = last_change + options_.interval;
    while (!stop_requested()) {
        milliseconds timeout(-1);
        if (!pending.empty()) timeout = until(last_change + options_.settle);
        if (!polled_.empty()) {
            const milliseconds to_poll = until(next_poll);
            timeout = timeout.count() < 0 ? to_poll : std::min(timeout, to_poll);
        }
        if (!wait(timeout)) break;
        auto now = Steady::now();
        std::vector<std::string> changed = take_events();
        if (!polled_.empty() && now >= next_poll) {
            const std::vector<std::string> seen = poller_.poll(polled_);
            changed.insert(changed.end(), seen.begin(), seen.end());
            next_poll = now + options_.interval;
        }
        if (!changed.empty()) {
            pending.insert(changed.begin(), changed.end());
            last_change = now;
            continue;
        }
        if (pending.empty() || now - last_change < options_.settle) continue;
        // One more look: a save still being written has changed again since.
        if (!poller_.poll(std::vector<std::string>(pending.begin(), pending.end())).empty()) {
            last_change = now;
            continue;
        }
        late = build(std::vector<std::string>(pending.begin(), pending.end()));
        pending = std::set<std::string>(late.begin(), late.end());
        last_change = Steady::now();
        if (next_poll < last_change) next_poll = last_change + options_.interval;
    }
}

}  // namespace lom
