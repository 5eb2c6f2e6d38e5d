// `lom watch`: build, then rebuild whenever an input of the last build has changed and the
// change has settled.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "lom/session.h"
#include "watch/poller.h"

namespace lom {

struct WatchOptions {
    /// Time between two looks at the inputs.
    std::chrono::milliseconds interval{500};
    /// Quiet time after the last change seen before the rebuild starts, so that the several
    /// writes of one editor save give one build.
    std::chrono::milliseconds settle{500};
    /// Files watched whether the build read them or not (the page list and template, which a
    /// build that stopped early may not have read, and the configuration files), absolute.
    std::vector<std::string> always;
    /// The site directory, ending with the separator: file names in messages are relative
    /// to it where they lie below it.
    std::string site_dir;
};

class WatchLoop {
  public:
    /// Builds the site; `changed` names the files that changed since the last build (empty
    /// for the first). The summary's inputs become the watched files.
    using BuildFn = std::function<Summary(const std::vector<std::string>& changed)>;

    /// "*reporter" must remain live while run() is in use.
    WatchLoop(WatchOptions options, Reporter& reporter, BuildFn build);
    WatchLoop(const WatchLoop&) = delete;
    WatchLoop& operator=(const WatchLoop&) = delete;

    /// Builds once, then polls and rebuilds until a stop is requested; returns after the
    /// build or sleep it was in.
    void run();
    /// Ends run() at its next wake-up. Safe from a signal handler.
    void request_stop() { stop_.store(true); }
    /// Ends run() at once when it sleeps; from any thread but not from a signal handler.
    void stop();
    bool stop_requested() const { return stop_.load(); }

    /// The files polled now.
    std::vector<std::string> watched() const { return poller_.files(); }

  private:
    /// Builds and takes the new inputs; the files new to the watched set that were changed
    /// while the build ran, which call for another build.
    std::vector<std::string> build(const std::vector<std::string>& changed);
    /// Reports each file that has gone or become unreadable since it was last reported.
    void report_lost_files();
    std::string shown(const std::string& path) const;
    /// Sleeps one interval; false when a stop was requested.
    bool sleep();

    WatchOptions options_;
    Reporter& reporter_;
    BuildFn build_;
    Poller poller_;
    std::map<std::string, FileStamp::Kind> reported_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace lom
