/*
 * Runs real WatchLoops over small sites in a temporary directory, edits their files as an editor
 * or a failing file system would, and judges the outcome by the number of builds, the files named
 * as changed, the messages and the page written. The loop builds in a thread of its own while the
 * test thread waits on a counter that the build callback raises under a mutex. Once the loop is
 * stopped and its thread joined, the test reads the recorded results without a lock. Notifiers
 * that stay silent or refuse a watch stand in for the platform's where a test needs that. The last
 * tests check the status time, the Poller and the spelling of Windows paths with no loop at all.
 */
#include "watch/watchloop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <process.h>
// The macro also turns ::getpid() into ::_getpid(), so the callers need no platform check of their
// own.
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace lom {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Sessions keep a pointer to this clock, so it has to outlive them; at namespace scope it does.
const FixedClock kClock({2004, 3, 5, 13, 7, 9});

// Binary mode keeps each "\r\n" as it is given on every platform. The stream is a temporary that
// closes at the end of the statement, so the bytes are handed to the system before put() returns.
// The file is emptied first and then filled, which a watcher may see as two changes.
void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Uses the file system's own clock, so the result can be given to last_write_time() without
// conversion.
fs::file_time_type an_hour_ago() {
    return fs::file_time_type::clock::now() - std::chrono::hours(1);
}

/// The page the fixture's template makes around an include file's text.
std::string page(const std::string& top, const std::string& text) {
    // The marker line stays in the page and the text follows it: page("top", "first") gives
    // "top\r\n<!--BODY HERE-->\r\nfirst\r\nbottom\r\n".
    return top + "\r\n<!--BODY HERE-->\r\n" + text + "\r\nbottom\r\n";
}

// A file that cannot be opened gives an empty string, just as an empty file does, so a page that
// was never written shows up as a failed comparison.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A site on disk, a session over it and a watch loop running in a thread of its own.
class WatchSite : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run at the same time out of each
        // other's files. A directory left by an earlier process with the same id is removed before
        // use.
        dir_ = fs::temp_directory_path() /
               ("lom-watch-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        put(dir_ / "_template.txt", "top\r\n<!--BODY HERE-->\r\nbottom\r\n");
        put(dir_ / "_html.txt", "@FILE = index\r\n@TITLE = Home\r\n!++inc.htm\r\n");
        put(dir_ / "inc.htm", "first");
        // Files saved long before the watch began, as a site's files are.
        for (const char* f : {"_template.txt", "_html.txt", "inc.htm"}) {
            // A fresh time could make a file count as changed during the first build and bring a
            // second one, which would upset the tests that count builds.
            fs::last_write_time(dir_ / f, an_hour_ago());
        }
        // start() takes the site directory from this file system object, so the change has to come
        // first. If it fails, the assertion ends SetUp and the test body is not run.
        ASSERT_TRUE(rfs_.change_dir(dir_.string()));
        SessionConfig config;
        config.fs = &rfs_;
        config.reporter = &reporter_;
        config.clock = &kClock;
        config.config_dir = (dir_ / "config").string() + "/";
        session_ = std::make_unique<Session>(std::move(config));
    }

    void TearDown() override {
        // The loop has to end before its files go, or it could take their removal for a change and
        // build again. This also joins the thread when a failed assertion has left the test early;
        // destroying a thread that is still joinable would end the program.
        stop();
        fs::remove_all(dir_);
    }

    /// Starts the loop; `after_build` runs in the loop's thread after build number n. Files
    /// are polled only once an hour unless `options` say otherwise, so that notification
    /// has to see every change.
    void start(milliseconds settle, std::function<void(int)> after_build = {},
               WatchOptions options = {}) {
        // The default value serves as "not set": a test that asks for exactly the default interval
        // gets an hour as well. One that relies on polling therefore has to choose another value,
        // such as 10 ms.
        if (options.interval == WatchOptions{}.interval) options.interval = std::chrono::hours(1);
        // The settle time and site directory in `options` are overwritten; the entries of `always`
        // are kept and added to.
        options.settle = settle;
        options.site_dir = rfs_.current_dir();
        // inc.htm is left out on purpose: unless a test adds it, the loop learns of it only from
        // the first build's summary.
        options.always.push_back(options.site_dir + "_html.txt");
        options.always.push_back(options.site_dir + "_template.txt");
        loop_ = std::make_unique<WatchLoop>(
            std::move(options), reporter_,
            [this, after_build](const std::vector<std::string>& changed) {
                // The build runs without the lock, so the test thread can call builds() while it
                // goes on.
                Summary s = session_->build();
                int n = 0;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // Entry n - 1 belongs to build n: changed_[0] is the first build's and
                    // changed_[1] holds the files that led to the second.
                    changed_.push_back(changed);
                    n = ++builds_;
                }
                // The loop has not yet been given the summary here, so an edit made by the hook
                // counts for it as one made during the build.
                if (after_build) after_build(n);
                built_.notify_all();
                return s;
            });
        thread_ = std::thread([this] { loop_->run(); });
    }
    void start_polling(milliseconds interval) {
        WatchOptions options;
        options.poll = true;
        options.interval = interval;
        start(milliseconds(10), {}, std::move(options));
    }

    // May be called again after a test has stopped its loop, since an empty loop_ makes it return
    // at once. The loop is destroyed only after the join, because run() uses it until the thread
    // ends.
    void stop() {
        if (!loop_) return;
        loop_->stop();
        thread_.join();
        loop_.reset();
    }
    /// Forgets what the last loop did, for the next row of a table.
    void reset() {
        // No lock is taken here, so the loop must have been stopped first.
        builds_ = 0;
        changed_.clear();
        reporter_.messages.clear();
        reporter_.notices.clear();
    }

    /// The messages beside the lines that say how each folder is watched.
    std::vector<std::string> problems() const {
        std::vector<std::string> out;
        for (const std::string& m : reporter_.messages) {
            // "Watching " has nine characters. Messages such as "Cannot watch ..." do not start
            // with it and are kept.
            if (m.compare(0, 9, "Watching ") != 0) out.push_back(m);
        }
        return out;
    }

    /// Waits until `n` builds have run; false after a generous time.
    bool wait_builds(int n) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The count may already have passed `n`, so tests that want an exact number sleep a while
        // and compare afterwards. A return means that build `n` has been counted, not that the
        // loop has already taken in its inputs.
        return built_.wait_for(lock, std::chrono::seconds(5), [&] { return builds_ >= n; });
    }
    int builds() {
        std::lock_guard<std::mutex> lock(mutex_);
        return builds_;
    }

    fs::path dir_;
    RealFileSystem rfs_;
    CollectingReporter reporter_;
    // Holds pointers to rfs_ and reporter_. Members are destroyed in reverse order, so those two,
    // declared earlier, outlive it.
    std::unique_ptr<Session> session_;
    std::unique_ptr<WatchLoop> loop_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable built_;
    int builds_ = 0;
    std::vector<std::vector<std::string>> changed_;
};

TEST_F(WatchSite, ChangedIncludeFileGivesOneRebuild) {
    start(milliseconds(30));
    ASSERT_TRUE(wait_builds(1));
    EXPECT_EQ(slurp(dir_ / "index.htm"), page("top", "first"));
    put(dir_ / "inc.htm", "second version");
    ASSERT_TRUE(wait_builds(2));
    // Well beyond the 30 ms settle time, so that a surplus build would have run and been counted
    // by now.
    std::this_thread::sleep_for(milliseconds(200));
    stop();
    EXPECT_EQ(builds_, 2);
    EXPECT_EQ(changed_[1], std::vector<std::string>{(dir_ / "inc.htm").string()});
    EXPECT_EQ(slurp(dir_ / "index.htm"), page("top", "second version"));
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(WatchSite, TwoQuickSavesGiveOneBuild) {
    // The settle time is far longer than the 20 ms between the saves, so the second save starts
    // the quiet time anew and the build begins about 320 ms after the first.
    start(milliseconds(300));
    ASSERT_TRUE(wait_builds(1));
    put(dir_ / "inc.htm", "half a save");
    std::this_thread::sleep_for(milliseconds(20));
    put(dir_ / "inc.htm", "the whole save");
    ASSERT_TRUE(wait_builds(2));
    // Longer than the settle time, so a build started by the second save alone would show in the
    // count.
    std::this_thread::sleep_for(milliseconds(500));
    stop();
    EXPECT_EQ(builds_, 2);
    EXPECT_EQ(slurp(dir_ / "index.htm"), page("top", "the whole save"));
}

TEST_F(WatchSite, DeletedTemplateIsReportedOnceAndItsReturnRebuilds) {
    for (const bool polling : {false, true}) {
        SCOPED_TRACE(polling ? "polling" : "notification");
        if (polling) {
            start_polling(milliseconds(10));
        } else {
            start(milliseconds(20));
        }
        ASSERT_TRUE(wait_builds(1));
        fs::remove(dir_ / "_template.txt");
        ASSERT_TRUE(wait_builds(2));
        // Many looks see the file missing; none of them reports it again or builds again.
        std::this_thread::sleep_for(milliseconds(250));
        // The loop is still running, so the count is read through the locking accessor and not
        // directly.
        EXPECT_EQ(builds(), 2);
        put(dir_ / "_template.txt", "new top\r\n<!--BODY HERE-->\r\nbottom\r\n");
        ASSERT_TRUE(wait_builds(3));
        stop();
        // The first message tells of the lost file; the second comes from the build that ran
        // without the template.
        EXPECT_EQ(problems(), (std::vector<std::string>{"_template.txt has disappeared",
                                                        "OOPS! Missing _html.txt, _template.txt"}));
        EXPECT_EQ(slurp(dir_ / "index.htm"), page("new top", "first"));
        reset();
        // Puts back the text and the old time that SetUp gave the template, so that the next pass
        // starts from the same state.
        put(dir_ / "_template.txt", "top\r\n<!--BODY HERE-->\r\nbottom\r\n");
        fs::last_write_time(dir_ / "_template.txt", an_hour_ago());
    }
}

TEST_F(WatchSite, ChangeMadeWhileBuildingBringsAnotherBuild) {
    // The edit lands after the build read the file and before the loop looks again.
    start(milliseconds(20), [this](int n) {
        // Only the second build is followed by an edit. Without the condition each build would
        // bring another and the loop would not settle.
        if (n == 2) put(dir_ / "inc.htm", "edited during the build");
    });
    ASSERT_TRUE(wait_builds(1));
    put(dir_ / "inc.htm", "second");
    ASSERT_TRUE(wait_builds(3));
    stop();
    EXPECT_EQ(slurp(dir_ / "index.htm"), page("top", "edited during the build"));
}

TEST_F(WatchSite, FileTimeAheadOfTheClockBringsOneMoreBuildOnly) {
    // A file server whose clock runs ahead makes every file look changed during the build.
    fs::last_write_time(dir_ / "inc.htm", fs::file_time_type::clock::now() + std::chrono::hours(1));
    start(milliseconds(20));
    // The first build meets inc.htm as a new file whose time is later than the build's start,
    // which calls for a second. By then the file is known and its stamp has not changed, so no
    // third follows.
    ASSERT_TRUE(wait_builds(2));
    std::this_thread::sleep_for(milliseconds(200));
    stop();
    EXPECT_EQ(builds_, 2);
}

TEST_F(WatchSite, StopEndsTheSleepAtOnce) {
    WatchOptions options;
    options.interval = std::chrono::hours(1);
    // A loop local to the test, not the fixture's, so it has to be joined here before it goes out
    // of scope.
    WatchLoop loop(options, reporter_,
                   [this](const std::vector<std::string>&) { return session_->build(); });
    std::thread t([&] { loop.run(); });
    // Gives the loop time to finish its build and begin to wait, so that stop() has a sleep to
    // interrupt.
    std::this_thread::sleep_for(milliseconds(50));
    const auto asked = std::chrono::steady_clock::now();
    loop.stop();
    t.join();
    // The bound only has to be far below the one-hour interval; two seconds leave room for a slow
    // machine.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
}

/// The ways editors save a file, each starting from inc.htm holding "first".
struct Save {
    const char* how;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*save)(const fs::path& file);
    const char* text;
};
const Save kSaves[] = {
    {"written in place",
     [](const fs::path& f) {
         // "r+b" writes over the old bytes without truncating. "FIRST" is as long as "first", so
         // the size gives no hint of the change.
         std::FILE* out = std::fopen(f.string().c_str(), "r+b");
         ASSERT_NE(out, nullptr);
         std::fputs("FIRST", out);
         std::fclose(out);
     },
     "FIRST"},
    {"truncated and written", [](const fs::path& f) { put(f, "truncated and written"); },
     "truncated and written"},
    {"a temporary renamed over it",
     [](const fs::path& f) {
         put(f.string() + ".tmp", "renamed over");
         fs::rename(f.string() + ".tmp", f);
     },
     "renamed over"},
    {"deleted and created again",
     [](const fs::path& f) {
         // The file is missing for a moment. The test expects no message about it, so a gap this
         // short must not be reported as a disappearance.
         fs::remove(f);
         put(f, "created again");
     },
     "created again"},
    {"moved to a backup, written anew, backup removed",
     [](const fs::path& f) {
         fs::rename(f, f.string() + "~");
         put(f, "written anew");
         fs::remove(f.string() + "~");
     },
     "written anew"},
};

TEST_F(WatchSite, EveryWayOfSavingGivesOneBuild) {
    for (const bool polling : {false, true}) {
        for (const Save& save : kSaves) {
            SCOPED_TRACE(std::string(save.how) + (polling ? ", polling" : ", notification"));
            // Stamped before the first build, so that a save right after it is seen by its
            // own event (or look), not as a file new to the watch with a fresh time.
            WatchOptions options;
            options.always.push_back((dir_ / "inc.htm").string());
            options.poll = polling;
            // For notification the interval stays at its default, which start() turns into an
            // hour, so a missed event cannot be made good by a poll.
            if (polling) options.interval = milliseconds(10);
            start(milliseconds(10), {}, std::move(options));
            ASSERT_TRUE(wait_builds(1));
            save.save(dir_ / "inc.htm");
            ASSERT_TRUE(wait_builds(2));
            std::this_thread::sleep_for(milliseconds(150));
            stop();
            EXPECT_EQ(builds_, 2);
            EXPECT_EQ(changed_[1], std::vector<std::string>{(dir_ / "inc.htm").string()});
            EXPECT_EQ(slurp(dir_ / "index.htm"), page("top", save.text));
            EXPECT_EQ(problems(), std::vector<std::string>{});
            reset();
            // Saved long ago, as in the set-up: a fresh time would bring a build of its own
            // and hide a save that no event told of.
            put(dir_ / "inc.htm", "first");
            fs::last_write_time(dir_ / "inc.htm", an_hour_ago());
        }
    }
}

TEST_F(WatchSite, FileStillMissingAtTheNextBuildIsReportedOnce) {
    start(milliseconds(10));
    ASSERT_TRUE(wait_builds(1));
    fs::remove(dir_ / "_template.txt");
    ASSERT_TRUE(wait_builds(2));
    // Brings a build for another reason while the template is still gone. The loss is reported
    // once, but the build's own complaint comes with each of the two builds.
    put(dir_ / "_html.txt", "@FILE = index\r\n@TITLE = Home again\r\n!++inc.htm\r\n");
    ASSERT_TRUE(wait_builds(3));
    stop();
    EXPECT_EQ(problems(), (std::vector<std::string>{"_template.txt has disappeared",
                                                    "OOPS! Missing _html.txt, _template.txt",
                                                    "OOPS! Missing _html.txt, _template.txt"}));
}

TEST_F(WatchSite, FileInAFolderMadeLaterIsSeenAtOnce) {
    // Polled only once an hour: the nearest folder there is has to tell.
    WatchOptions options;
    const fs::path later = dir_ / "config" / "lom" / "settings.ini";
    options.always.push_back(later.string());
    start(milliseconds(10), {}, std::move(options));
    ASSERT_TRUE(wait_builds(1));
    // Neither config nor config/lom exists until now, so the nearest folder that can be watched is
    // the site directory. Two levels and the file appear in quick succession, and the file itself
    // has to be named as changed.
    fs::create_directories(later.parent_path());
    put(later, "media.mox = http://media.example/\n");
    ASSERT_TRUE(wait_builds(2));
    stop();
    EXPECT_EQ(changed_[1], std::vector<std::string>{later.string()});
}

#ifndef _WIN32
TEST_F(WatchSite, EditOfALinkedFileIsSeenWhereTheLinkLeads) {
    fs::create_directories(dir_ / "shared");
    put(dir_ / "shared/menu.htm", "shared menu");
    fs::remove(dir_ / "inc.htm");
    fs::create_symlink(dir_ / "shared/menu.htm", dir_ / "inc.htm");
    start(milliseconds(10));
    ASSERT_TRUE(wait_builds(1));
    // The write changes nothing in the site directory itself: the link stays as it was, and the
    // event arises in shared/.
    put(dir_ / "shared/menu.htm", "edited menu");
    ASSERT_TRUE(wait_builds(2));
    stop();
    EXPECT_EQ(slurp(dir_ / "index.htm"), page("top", "edited menu"));
}
#endif

/// A notifier as a network share has one: it sets up its watches and never says a word,
/// or it cannot set one up at all.
class MuteNotifier : public Notifier {
  public:
    MuteNotifier(bool sees, Added added) : sees_(sees), added_(added) {}
    bool sees_changes(const std::string&, std::string* why) const override {
        if (!sees_ && why != nullptr) *why = "a FUSE file system";
        return sees_;
    }
    Added add(const std::string&, std::string* error) override {
        if (added_ == Added::kFailed && error != nullptr) *error = "no more watches";
        return added_;
    }
    void remove(const std::string&) override {}
    Events wait(milliseconds timeout) override {
        std::unique_lock<std::mutex> lock(mutex_);
        // A negative timeout means no limit; an hour takes its place.
        woken_.wait_for(lock, timeout.count() < 0 ? std::chrono::hours(1) : timeout,
                        [this] { return woke_ || lost_; });
        // The flag is cleared under the lock and only here, so a wake() that comes before the wait
        // is not lost and ends just one wait.
        woke_ = false;
        Events ev;
        // Names no file: the loop learns only that events were dropped and has to look at the
        // files itself.
        ev.overflow = lost_;
        lost_ = false;
        return ev;
    }
    void wake() override {
        std::lock_guard<std::mutex> lock(mutex_);
        woke_ = true;
        woken_.notify_all();
    }
    /// As when the system's queue of events ran over.
    void lose_events() {
        std::lock_guard<std::mutex> lock(mutex_);
        lost_ = true;
        woken_.notify_all();
    }

  private:
    bool sees_;
    Added added_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool woke_ = false;
    bool lost_ = false;
};

TEST_F(WatchSite, LostEventsMakeItLookAtEveryFile) {
    MuteNotifier* notifier = nullptr;
    WatchOptions options;
    options.notifier = [&notifier](std::string*) {
        auto n = std::make_unique<MuteNotifier>(true, Notifier::Added::kWatched);
        // The loop owns the notifier; this pointer is good only until stop() destroys the loop.
        notifier = n.get();
        return n;
    };
    start(milliseconds(10), {}, std::move(options));
    ASSERT_TRUE(wait_builds(1));
    // Written before the loss is announced, so that the look it causes finds the new text. The
    // notifier reports no event for the write, and the next poll is an hour away.
    put(dir_ / "inc.htm", "seen after the loss");
    notifier->lose_events();
    ASSERT_TRUE(wait_builds(2));
    stop();
    EXPECT_EQ(changed_[1], std::vector<std::string>{(dir_ / "inc.htm").string()});
    EXPECT_EQ(slurp(dir_ / "index.htm"), page("top", "seen after the loss"));
}

TEST_F(WatchSite, ShareWithoutNotificationIsPolled) {
    WatchOptions options;
    options.interval = milliseconds(10);
    options.notifier = [](std::string*) {
        return std::make_unique<MuteNotifier>(false, Notifier::Added::kWatched);
    };
    start(milliseconds(10), {}, std::move(options));
    ASSERT_TRUE(wait_builds(1));
    put(dir_ / "inc.htm", "seen by polling");
    ASSERT_TRUE(wait_builds(2));
    // Stopped by hand because stop() would destroy the loop, while polled() and watched() are read
    // after run() has returned.
    loop_->stop();
    thread_.join();
    EXPECT_EQ(loop_->polled(), loop_->watched());
    // The page list, the template and inc.htm.
    EXPECT_EQ(loop_->polled().size(), 3u);
    // With loop_ empty, the stop() in TearDown returns at once and does not join the thread a
    // second time.
    loop_.reset();
    EXPECT_EQ(slurp(dir_ / "index.htm"), page("top", "seen by polling"));
    EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(WatchSite, WatchThatCannotBeSetUpFallsBackToPollingAndSaysSoOnce) {
    WatchOptions options;
    options.interval = milliseconds(10);
    options.notifier = [](std::string*) {
        // Claims to see changes but fails each add(), so the loop finds out only when it tries to
        // set up a watch.
        return std::make_unique<MuteNotifier>(true, Notifier::Added::kFailed);
    };
    start(milliseconds(10), {}, std::move(options));
    ASSERT_TRUE(wait_builds(1));
    put(dir_ / "inc.htm", "second");
    ASSERT_TRUE(wait_builds(2));
    put(dir_ / "inc.htm", "third version");
    ASSERT_TRUE(wait_builds(3));
    stop();
    EXPECT_EQ(slurp(dir_ / "index.htm"), page("top", "third version"));
    EXPECT_EQ(problems(),
              std::vector<std::string>{"Cannot watch the site directory for changes (no more "
                                       "watches); looking every 10 ms instead"});
}

TEST_F(WatchSite, SaysOnceForEachFolderHowItLearnsOfChanges) {
    fs::create_directories(dir_ / "config");
    put(dir_ / "config/settings.ini", "");
    const std::string site = "Watching the site directory: ";
    const std::string config = "Watching config/: ";
    using Make = std::function<std::unique_ptr<Notifier>(std::string*)>;
    struct Case {
        const char* what;
        bool poll;
        Make notifier;
        // Notices and messages in one list, in the order expected within each kind; the check
        // below separates them by their first word.
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"notification",
         false,
         {},
         {site + "the system tells of its changes", config + "the system tells of its changes"}},
        {"--poll",
         true,
         {},
         {site + "looking every 10 ms, as --poll asks",
          config + "looking every 10 ms, as --poll asks"}},
        {"a file system whose changes the system is not told",
         false,
         [](std::string*) {
             return std::make_unique<MuteNotifier>(false, Notifier::Added::kWatched);
         },
         {site + "looking every 10 ms, since the system is not told of changes on a FUSE file "
                 "system",
          config + "looking every 10 ms, since the system is not told of changes on a FUSE file "
                   "system"}},
        {"a watch limit",
         false,
         [](std::string*) {
             return std::make_unique<MuteNotifier>(true, Notifier::Added::kFailed);
         },
         {"Cannot watch the site directory for changes (no more watches); looking every 10 ms "
          "instead",
          "Cannot watch config/ for changes (no more watches); looking every 10 ms instead"}},
        {"no notification at all",
         false,
         [](std::string* error) {
             *error = "no inotify";
             // A null notifier with a reason set: one message gives the reason, and each folder
             // then has its own notice.
             return std::unique_ptr<Notifier>();
         },
         {"Cannot watch for changes (no inotify); looking every 10 ms instead",
          site + "looking every 10 ms, since the system gives no change notification",
          config + "looking every 10 ms, since the system gives no change notification"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WatchOptions options;
        options.poll = c.poll;
        options.interval = milliseconds(10);
        options.notifier = c.notifier;
        options.always.push_back((dir_ / "config/settings.ini").string());
        start(milliseconds(10), {}, std::move(options));
        ASSERT_TRUE(wait_builds(1));
        // Each build sets the watches up again; none says it again.
        put(dir_ / "inc.htm", "second");
        ASSERT_TRUE(wait_builds(2));
        put(dir_ / "inc.htm", "third version");
        ASSERT_TRUE(wait_builds(3));
        stop();
        // How a folder is watched is a notice; a watch that failed is a message.
        std::vector<std::string> notices, messages;
        for (const std::string& s : c.said) {
            (s.compare(0, 9, "Watching ") == 0 ? notices : messages).push_back(s);
        }
        EXPECT_EQ(reporter_.notices, notices);
        EXPECT_EQ(reporter_.messages, messages);
        // Clears the notices too, so that each row is compared only with what its own loop said.
        reset();
        put(dir_ / "inc.htm", "first");
        fs::last_write_time(dir_ / "inc.htm",
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
}

#ifndef _WIN32
TEST(StatusTime, IsTheSystemsTimeWhateverTheBuildsDateIs) {
    ::setenv("SOURCE_DATE_EPOCH", "1078491600", 1);
    // The second may change during the call, so the time is read on both sides and either is
    // accepted: between 13:07:09 and 13:07:10, both texts pass.
    const DateTime before = SystemClock().now();
    const std::string got = status_time();
    const DateTime after = SystemClock().now();
    ::unsetenv("SOURCE_DATE_EPOCH");
    auto text = [](const DateTime& d) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", d.hour, d.minute, d.second);
        return std::string(buf);
    };
    EXPECT_TRUE(got == text(before) || got == text(after)) << got;
}
#endif

TEST_F(WatchSite, PollOptionNeverAsksForNotification) {
    bool asked = false;
    WatchOptions options;
    options.poll = true;
    options.interval = milliseconds(10);
    options.notifier = [&asked](std::string*) {
        // Set from the loop's thread if at all, and read only after stop() has joined it. The flag
        // is what proves the point, since a null notifier would lead to polling anyway.
        asked = true;
        return std::unique_ptr<Notifier>();
    };
    start(milliseconds(10), {}, std::move(options));
    ASSERT_TRUE(wait_builds(1));
    put(dir_ / "inc.htm", "second");
    ASSERT_TRUE(wait_builds(2));
    stop();
    EXPECT_FALSE(asked);
    EXPECT_EQ(slurp(dir_ / "index.htm"), page("top", "second"));
}

TEST(Poller, SeesAChangeThatKeptTheTimeStamp) {
    const fs::path dir = fs::temp_directory_path() / ("lom-poller-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path f = dir / "inc.htm";
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
    struct Case {
        const char* what;
        void (*change)(const fs::path& f);
    };
    const Case cases[] = {
        {"a longer text, its time set back", [](const fs::path& p) { put(p, "a longer text"); }},
#ifndef _WIN32
        {"copied over with its size",
         [](const fs::path& p) {
             // The new file has the same five-byte length, and its time is set back below, so
             // neither size nor modification time can show the change.
             put(p.string() + ".new", "FIRST");
             fs::rename(p.string() + ".new", p);
         }},
#endif
    };
    for (const Case& c : cases) {
        put(f, "first");
        fs::last_write_time(f, old_time);
        Poller poller;
        // Takes the stamps that the first poll() compares with, so it has to come before the
        // change.
        poller.watch({f.string()});
        c.change(f);
        fs::last_write_time(f, old_time);
        EXPECT_EQ(poller.poll(), std::vector<std::string>{f.string()}) << c.what;
        // The first poll() has taken over the new stamp, so the same change is not reported twice.
        EXPECT_EQ(poller.poll(), std::vector<std::string>{}) << c.what;
    }
    fs::remove_all(dir);
}

#ifdef _WIN32
TEST(NativeInputPath, SpellsTheBuildsPathsAsWindowsDoes) {
    struct Case {
        const char *input, *site, *native;
    };
    const Case cases[] = {
        {"/c:/site/inc/x.htm", "c:\\site\\", "c:\\site\\inc\\x.htm"},
        {"/Z:/tmp/_html.txt", "Z:\\tmp\\", "Z:\\tmp\\_html.txt"},
        {"/host/share/site/x.htm", "\\\\host\\share\\site\\", "\\\\host\\share\\site\\x.htm"},
    };
    // The site's form decides the result: with a drive site the leading slash is dropped, so
    // "/c:/site/inc/x.htm" becomes "c:\site\inc\x.htm", while with a share the first part is the
    // host and gets two backslashes.
    for (const Case& c : cases) EXPECT_EQ(native_input_path(c.input, c.site), c.native) << c.input;
}
#endif

}  // namespace
}  // namespace lom
