// `lom watch`: build, then rebuild whenever an input of the last build has changed and the
// change has settled.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "lom/session.h"
#include "watch/notifier.h"
#include "watch/poller.h"

namespace lom {

struct WatchOptions {
    /// Time between two looks at the files that no change notification covers.
    std::chrono::milliseconds interval{500};
    /// Quiet time after the last change seen before the rebuild starts, so that the several
    /// writes of one editor save give one build.
    std::chrono::milliseconds settle{10};
    /// Polls every file, with no change notification.
    bool poll = false;
    /// Files watched whether the build read them or not (the page list and template, which a
    /// build that stopped early may not have read, and the configuration files), absolute.
    std::vector<std::string> always;
    /// The site directory, ending with the separator: file names in messages are relative
    /// to it where they lie below it.
    std::string site_dir;
    /// Makes the change notification; unset: the platform's.
    std::function<std::unique_ptr<Notifier>(std::string* error)> notifier;
};

/// The time of day a status line starts with, "13:07:09": the system's own, even where
/// SOURCE_DATE_EPOCH fixes the pages' dates, since it says when a change was seen.
std::string status_time();

class WatchLoop {
  public:
    /// Builds the site; `changed` names the files that changed since the last build (empty
    /// for the first). The summary's inputs become the watched files.
    using BuildFn = std::function<Summary(const std::vector<std::string>& changed)>;

    /// "*reporter" must remain live while run() is in use.
    WatchLoop(WatchOptions options, Reporter& reporter, BuildFn build);
    WatchLoop(const WatchLoop&) = delete;
    WatchLoop& operator=(const WatchLoop&) = delete;

    /// Builds once, then waits for changes and rebuilds until a stop is requested; returns
    /// after the build or wait it was in.
    void run();
    /// Ends run() at its next wake-up, which it brings about. Safe from a signal handler.
    void request_stop();
    /// Ends run() at once when it waits; from any thread but not from a signal handler.
    void stop();
    bool stop_requested() const { return stop_.load(); }

    /// The files watched now; from run()'s thread, or once it has returned.
    std::vector<std::string> watched() const { return poller_.files(); }
    /// Those of them that are polled, since no notification covers them.
    std::vector<std::string> polled() const { return polled_; }

  private:
    /// Builds and takes the new inputs; the files new to the watched set that were changed
    /// while the build ran, which call for another build.
    std::vector<std::string> build(const std::vector<std::string>& changed);
    /// Sets up notification for the directories of the watched files; the files of those it
    /// does not cover are polled. The files of the directories it covers from now on.
    std::vector<std::string> sync_watches();
    /// Waits up to `timeout` (negative: until something happens); false on a stop.
    bool wait(std::chrono::milliseconds timeout);
    /// The watched files that the last wait's events name and whose stamp has changed.
    std::vector<std::string> take_events();
    /// Reports each file that has gone or become unreadable since it was last reported.
    void report_lost_files();
    std::string shown(const std::string& path) const;
    /// Says how the changes in `dir` are learnt of, once for each folder and way: a notice,
    /// or a message where a watch `failed`.
    void say_how(const std::string& dir, const std::string& how, bool failed = false);
    std::string looking() const;

    WatchOptions options_;
    Reporter& reporter_;
    BuildFn build_;
    Poller poller_;
    std::unique_ptr<Notifier> notifier_;
    Notifier::Events events_;
    std::set<std::string> watched_dirs_;
    /// Watched directory: its files. A path as an event spells it: the watched files. The
    /// first missing part of a folder that is not there: the files watched in it.
    std::map<std::string, std::vector<std::string>> dir_files_, by_name_, waiting_;
    std::vector<std::string> polled_;
    /// Why there is no notifier at all, when the system refused one.
    std::string no_notifier_;
    /// Folder: what was said of it.
    std::map<std::string, std::string> said_how_;
    std::map<std::string, FileStamp::Kind> reported_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace lom
