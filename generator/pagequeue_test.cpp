#include "generator/pagequeue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "generator/build.h"
#include "generator/group.h"
#include "generator/runstate.h"
#include "tests/test_site.h"

namespace lom {
namespace {

namespace stdfs = std::filesystem;
using testing::crlf;
using Lines = std::vector<std::string>;

/// A page list of `n` pages "p1" to "pN", each with the body line `body(i)`.
std::string page_list(int n, const std::function<std::string(int)>& body) {
    std::string list;
    for (int i = 1; i <= n; ++i) {
        const std::string k = std::to_string(i);
        list += "@FILE = p" + k + "\n@TITLE = P" + k + "\n" + body(i) + "\n";
    }
    return list;
}

// Pages reach the disk on a thread of their own; what the user is told and what the upload
// list holds still comes in page order, a failed page among the messages of the pages
// around it.
TEST(QueuedPages, MessagesAndUploadLinesComeInPageOrder) {
    testing::TestSite site;
    site.st().env.ftp_match = true;
    site.st().env.ftp_template = "put @@";
    site.st().env.ftp_batch = "/config/guestout2.bat";
    site.st().env.every_error = true;
    site.fs.add_dir("/config");
    site.add("_template.txt", "<!--BODY HERE-->\n");
    // A line too long to expand is reported without a look at the disk.
    const std::string long_line(32768, 'x');
    site.add("_html.txt", page_list(80, [&](int i) {
                 return i == 5 || i == 41 ? long_line : "body " + std::to_string(i);
             }));
    for (int failing : {3, 40, 79}) site.fs.fail_writes_to("p" + std::to_string(failing) + ".htm");
    site.doit();
    const std::string kTooLong = "Line longer than 32767 characters is written without expansion";
    EXPECT_EQ(
        site.reporter.messages,
        (Lines{"_html.txt:7: Cannot write the page file p3.htm: No space left on device",
               "_html.txt:15: " + kTooLong,
               "_html.txt:118: Cannot write the page file p40.htm: No space left on device",
               "_html.txt:123: " + kTooLong,
               "_html.txt:235: Cannot write the page file p79.htm: No space left on device"}));
    std::string upload;
    for (int i = 1; i <= 80; ++i) {
        if (i != 3 && i != 40 && i != 79) upload += "put p" + std::to_string(i) + ".htm\n";
    }
    EXPECT_EQ(site.file("/config/guestout2.bat"), crlf(upload));
    ASSERT_EQ(site.st().totals.pages.size(), 77u);
    EXPECT_EQ(site.st().totals.pages[2].first, "p4.htm");
    EXPECT_EQ(site.st().totals.pages.back().first, "p80.htm");
    EXPECT_EQ(site.reporter.status_, "77 files written, 3 failed");
    EXPECT_EQ(site.file("/site/p41.htm"), crlf("<!--BODY HERE-->\n" + long_line + "\n"));
    EXPECT_EQ(site.file("/site/p80.htm"), crlf("<!--BODY HERE-->\nbody 80\n"));
}

// A page entered twice is written twice, in order: the later one is what stays.
TEST(QueuedPages, TheLastPageOfANameStays) {
    testing::TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    std::string list = page_list(40, [](int i) { return "body " + std::to_string(i); });
    list += "@FILE = p1\n@TITLE = again\nlast\n";
    site.add("_html.txt", list);
    site.doit();
    EXPECT_EQ(site.file("/site/p1.htm"), crlf("<!--BODY HERE-->\nlast\n"));
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{"_html.txt:121: The page file p1.htm is also written by "
                                       "_html.txt:1: this later page replaces it"});
}

class CancellingReporter : public CollectingReporter {
  public:
    explicit CancellingReporter(int page) : page_(page) {}
    void progress(const Progress& p) override {
        CollectingReporter::progress(p);
        if (p.page == page_) request_cancel();
    }

  private:
    int page_;
};

// A cancel ends the build after the page being made; the pages made before it are written
// whole, and nothing after them.
TEST(QueuedPages, ACancelWritesThePagesMadeAndNoMore) {
    MemoryFileSystem mfs("/site/");
    mfs.add_file("_template.txt", crlf("<!--BODY HERE-->\n"));
    mfs.add_file("_html.txt", crlf(page_list(60, [](int i) { return "b" + std::to_string(i); })));
    CancellingReporter reporter(25);
    Settings settings;
    Build build(mfs, reporter, settings, "/config/", testing::test_clock());
    build.doit();
    EXPECT_TRUE(build.state().totals.cancelled);
    EXPECT_EQ(reporter.status_, "25 files written; cancelled");
    EXPECT_EQ(build.state().totals.pages_written, 25);
    for (int i = 1; i <= 60; ++i) {
        const auto it = mfs.files().find("/site/p" + std::to_string(i) + ".htm");
        if (i <= 25) {
            ASSERT_NE(it, mfs.files().end()) << i;
            EXPECT_EQ(it->second, crlf("<!--BODY HERE-->\nb" + std::to_string(i) + "\n")) << i;
        } else {
            EXPECT_EQ(it, mfs.files().end()) << i;
        }
    }
}

std::string folded(std::string name) {
    for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return name;
}

/// A disk for several writers at once that keeps, for each name folded to lower case, the
/// bytes of its pages in the order they were written, as a disk that folds case would see
/// them; the write of one path can be held until it is let go.
class GatedFileSystem : public MemoryFileSystem {
  public:
    explicit GatedFileSystem(bool parallel = true) : parallel_(parallel) {}
    bool parallel_writes() const override { return parallel_; }
    using MemoryFileSystem::write;
    WriteResult write(const std::string& path, std::string_view bytes,
                      std::string* reason) override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (path == held_ && !held_started_) {
            held_started_ = true;
            changed_.notify_all();
            // Let go by release(), or once `release_after_` pages are written; the deadline
            // only keeps a failing test from hanging.
            changed_.wait_for(lock, std::chrono::seconds(10), [&] {
                return !holding_ || (release_after_ > 0 && written_ >= release_after_);
            });
        }
        const WriteResult result = MemoryFileSystem::write(path, bytes, reason);
        order_[folded(path)].emplace_back(bytes);
        ++written_;
        done_.insert(path);
        changed_.notify_all();
        return result;
    }
    /// Holds the first write of `path`; with `release_after`, until that many other pages
    /// are written.
    void hold(const std::string& path, int release_after = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = path;
        holding_ = true;
        release_after_ = release_after;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    /// Waits until every page of `all` and one at least of `any` (when given) is written.
    void wait_until_written(const Lines& all, const Lines& any) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] {
            const auto done = [&](const std::string& path) { return done_.count(path) > 0; };
            return std::all_of(all.begin(), all.end(), done) &&
                   (any.empty() || std::any_of(any.begin(), any.end(), done));
        });
    }
    /// Waits until the held write has begun; the deadline, as above, keeps a failing test
    /// from hanging.
    void wait_until_held() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return held_started_; });
    }
    std::map<std::string, std::vector<std::string>> order() {
        std::lock_guard<std::mutex> lock(mutex_);
        return order_;
    }

  private:
    const bool parallel_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string held_;
    bool holding_ = false, held_started_ = false;
    int release_after_ = 0, written_ = 0;
    std::map<std::string, std::vector<std::string>> order_;
    std::set<std::string> done_;
};

PageJob job(const std::string& path, const std::string& bytes) {
    PageJob j;
    j.path = path;
    j.bytes = bytes;
    return j;
}

Lines paths_of(const std::deque<PageJob>& jobs) {
    Lines out;
    for (const PageJob& j : jobs) out.push_back(j.path);
    return out;
}

Lines page_names(int from, int to) {
    Lines out;
    for (int i = from; i <= to; ++i) out.push_back("/site/p" + std::to_string(i) + ".htm");
    return out;
}

// The pages of one name, in whatever letter case, reach the disk one after the other in the
// order given, though the first of them is held until the other writers have written much.
TEST(PageQueue, PagesOfOneNameInAnyCaseAreWrittenInOrder) {
    const Lines spellings = {"/site/a.htm", "/site/A.htm", "/site/a.HTM", "/site/A.Htm"};
    GatedFileSystem fs;
    fs.hold(spellings[0], 40);
    Lines given, a_pages;
    {
        PageQueue q(fs, 3);
        for (int i = 0; i < 90; ++i) {
            std::string path = "/site/u" + std::to_string(i) + ".htm";
            if (i % 7 == 0) {
                path = spellings[a_pages.size() % spellings.size()];
                a_pages.push_back("a" + std::to_string(i));
            }
            given.push_back(path);
            q.submit(job(path, i % 7 == 0 ? a_pages.back() : "u" + std::to_string(i)));
        }
        const std::deque<PageJob> back = q.drain();
        EXPECT_EQ(paths_of(back), given);
        for (const PageJob& j : back) {
            EXPECT_TRUE(j.written) << j.path;
            EXPECT_EQ(j.result, WriteResult::kWritten) << j.path;
        }
        EXPECT_EQ(q.backlog(), 0u);
        EXPECT_EQ(q.backlog_bytes(), 0u);
    }
    EXPECT_EQ(fs.order()["/site/a.htm"], a_pages);
    EXPECT_EQ(fs.files().at(spellings[(a_pages.size() - 1) % spellings.size()]), a_pages.back());
}

// Writers behind a held page: what they wrote after it stays queued until it is written,
// and the counts say what is still out.
TEST(PageQueue, TakeWrittenGivesTheWrittenPrefixOnly) {
    GatedFileSystem fs;
    fs.hold("/site/p4.htm");
    PageQueue q(fs, 3);
    for (int i = 1; i <= 10; ++i) q.submit(job(page_names(i, i)[0], std::string(i, 'x')));
    EXPECT_EQ(q.backlog(), 10u);
    EXPECT_EQ(q.backlog_bytes(), 55u);
    fs.wait_until_written(page_names(1, 3), page_names(5, 10));
    // A page counts as written a moment after the disk has it: each take gives the written
    // pages before the held one that are counted, and waits for one at least.
    Lines taken;
    while (taken.size() < 3) {
        const Lines more = paths_of(q.take_written());
        ASSERT_FALSE(more.empty());
        taken.insert(taken.end(), more.begin(), more.end());
    }
    EXPECT_EQ(taken, page_names(1, 3));
    EXPECT_EQ(q.backlog(), 7u);
    EXPECT_EQ(q.backlog_bytes(), 49u);
    fs.release();
    const std::deque<PageJob> rest = q.drain();
    ASSERT_EQ(paths_of(rest), page_names(4, 10));
    EXPECT_EQ(rest.front().bytes, "xxxx");
    EXPECT_EQ(q.backlog(), 0u);
    EXPECT_EQ(q.backlog_bytes(), 0u);
    EXPECT_TRUE(q.take_written().empty());
}

// With the first page held, take_written waits for it rather than come back empty; on a disk
// that is not for several writers at once it waits for every page.
TEST(PageQueue, TakeWrittenWaitsForTheFirstPage) {
    struct Case {
        bool parallel;
        int writers;
        std::size_t at_least;
    };
    for (const Case& c : {Case{true, 3, 1}, Case{false, 1, 5}}) {
        GatedFileSystem fs(c.parallel);
        fs.hold("/site/p1.htm");
        PageQueue q(fs, c.writers);
        for (int i = 1; i <= 5; ++i) q.submit(job(page_names(i, i)[0], "b"));
        std::thread releaser([&] {
            fs.wait_until_held();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            fs.release();
        });
        const std::deque<PageJob> got = q.take_written();
        releaser.join();
        ASSERT_GE(got.size(), c.at_least) << "parallel " << c.parallel;
        Lines first = page_names(1, 5);
        first.resize(got.size());
        EXPECT_EQ(paths_of(got), first) << "parallel " << c.parallel;
        EXPECT_EQ(q.backlog(), 5 - got.size()) << "parallel " << c.parallel;
    }
}

// Asked to leave no more than four pages behind, take_written waits past a held page rather
// than come back with the pages before it, which would have it wait again at the next page.
TEST(PageQueue, TakeWrittenWaitsUntilTheWritersHaveCaughtUp) {
    GatedFileSystem fs;
    fs.hold("/site/p3.htm");
    PageQueue q(fs, 3);
    for (int i = 1; i <= 10; ++i) q.submit(job(page_names(i, i)[0], "b"));
    fs.wait_until_written(page_names(1, 2), {});
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        fs.release();
    });
    const Lines got = paths_of(q.take_written(4));
    releaser.join();
    ASSERT_GE(got.size(), 6u);
    Lines first = page_names(1, 10);
    first.resize(got.size());
    EXPECT_EQ(got, first);
    EXPECT_EQ(q.backlog(), 10 - got.size());
}

// Ending the queue writes every page still queued: behind a held page, when the writers had
// long fallen asleep, or with none at all.
TEST(PageQueue, TheDestructorWritesWhatIsQueued) {
    struct Case {
        const char* what;
        bool hold;
        int idle_ms;
        int pages;
    };
    for (const Case& c :
         {Case{"held", true, 0, 40}, Case{"asleep", false, 50, 40}, Case{"none", false, 0, 0}}) {
        GatedFileSystem fs;
        if (c.hold) fs.hold("/site/p1.htm");
        std::thread releaser;
        {
            PageQueue q(fs, 3);
            std::this_thread::sleep_for(std::chrono::milliseconds(c.idle_ms));
            for (int i = 1; i <= c.pages; ++i) {
                // Every page twice, in two letter cases: the later one is what stays.
                q.submit(job(page_names(i, i)[0], "first " + std::to_string(i)));
                q.submit(job("/site/P" + std::to_string(i) + ".htm", "last " + std::to_string(i)));
            }
            if (c.hold) {
                // Let go once the queue is, most likely, being ended.
                releaser = std::thread([&] {
                    fs.wait_until_held();
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    fs.release();
                });
            }
        }
        if (releaser.joinable()) releaser.join();
        const auto order = fs.order();
        EXPECT_EQ(order.size(), static_cast<std::size_t>(c.pages)) << c.what;
        for (int i = 1; i <= c.pages; ++i) {
            const std::string k = std::to_string(i);
            const auto it = order.find("/site/p" + k + ".htm");
            ASSERT_NE(it, order.end()) << c.what << " " << i;
            EXPECT_EQ(it->second, (Lines{"first " + k, "last " + k})) << c.what << " " << i;
        }
    }
}

/// Waits at most a few seconds for `f`; a page maker that never wakes would otherwise hang the
/// test, and the queue cannot be ended under it.
template <typename T>
T within_seconds(std::future<T>& f, const char* what) {
    if (f.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << what << ": the page maker was never woken";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    return f.get();
}

// A page maker waits for a page while the writer counts it and then looks whether anyone
// waits: asleep before the count, it is woken; come in between the two, it sees the count and
// needs no wake-up at all.
TEST(PageQueue, AWaitingPageMakerIsNeverLeftAsleep) {
    {
        GatedFileSystem fs;
        fs.hold("/site/p1.htm");
        PageQueue q(fs, 1);
        q.submit(job("/site/p1.htm", "b"));
        fs.wait_until_held();
        auto maker = std::async(std::launch::async, [&] { return paths_of(q.drain()); });
        // Most likely asleep by now; if not, it finds the page counted, as below.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        fs.release();
        EXPECT_EQ(within_seconds(maker, "asleep before the count"), page_names(1, 1));
    }
    {
        GatedFileSystem fs;
        PageQueue q(fs, 1);
        std::mutex m;
        std::condition_variable cv;
        bool in_gap = false, maker_back = false, back_while_held = false, let_go = false;
        q.set_counted_seam([&] {
            std::unique_lock<std::mutex> lock(m);
            in_gap = true;
            cv.notify_all();
            // Held until the page maker is back, which must not need this writer's wake-up.
            back_while_held =
                cv.wait_for(lock, std::chrono::seconds(5), [&] { return maker_back; });
            let_go = true;
            cv.notify_all();
        });
        q.submit(job("/site/p1.htm", "b"));
        {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return in_gap; });
        }
        auto maker = std::async(std::launch::async, [&] {
            Lines got = paths_of(q.take_written());
            std::lock_guard<std::mutex> lock(m);
            maker_back = true;
            cv.notify_all();
            return got;
        });
        EXPECT_EQ(within_seconds(maker, "waiting in the gap"), page_names(1, 1));
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return let_go; });
        EXPECT_TRUE(back_while_held);
    }
}

/// The disk, where files appear in the site directory just after it is listed, as when
/// another program writes there while the build runs.
class RacingFileSystem : public RealFileSystem {
  public:
    using RealFileSystem::RealFileSystem;
    std::vector<DirEntry> list(const std::string& dir) const override {
        std::vector<DirEntry> out = RealFileSystem::list(dir);
        if (dir.empty()) after_listing();
        return out;
    }
    std::function<void()> after_listing = [] {};
};

class QueuedPagesOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = stdfs::temp_directory_path() / ("lom-queue-test-" + std::to_string(::getpid()));
        stdfs::remove_all(dir_);
        stdfs::create_directories(dir_);
        put("_template.txt", crlf("<!--BODY HERE-->\n"));
        put("_html.txt", crlf(page_list(30, [](int i) { return "b" + std::to_string(i); })));
    }
    void TearDown() override { stdfs::remove_all(dir_); }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string page(int i) {
        return crlf("<!--BODY HERE-->\nb" + std::to_string(i) + "\n");
    }
    stdfs::path dir_;
};

// The listing only spares new pages a look for old bytes: a file made after it is compared
// and replaced as ever, never overwritten unseen.
TEST_F(QueuedPagesOnDisk, AFileMadeAfterTheListingIsComparedAsEver) {
    RacingFileSystem rfs(dir_.string());
    stdfs::file_time_type old_time;
    rfs.after_listing = [&] {
        put("p2.htm", page(2));
        stdfs::last_write_time(dir_ / "p2.htm",
                               stdfs::file_time_type::clock::now() - std::chrono::hours(24));
        // As the disk keeps it, which may be coarser than the clock.
        old_time = stdfs::last_write_time(dir_ / "p2.htm");
        put("p3.htm", "a page of another program\r\n");
    };
    CollectingReporter reporter;
    Settings settings;
    Build build(rfs, reporter, settings, "", testing::test_clock());
    build.doit();
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(build.state().totals.pages_unchanged, 1);
    EXPECT_EQ(build.state().totals.pages_written, 29);
    EXPECT_EQ(stdfs::last_write_time(dir_ / "p2.htm"), old_time);
    for (int i = 1; i <= 30; ++i) EXPECT_EQ(get("p" + std::to_string(i) + ".htm"), page(i)) << i;
}

// On the disk the writers go on while the pages written so far are taken in; the upload list
// still names every page once, in page order.
TEST_F(QueuedPagesOnDisk, UploadLinesComeInPageOrder) {
    put("_html.txt", crlf(page_list(300, [](int i) { return "b" + std::to_string(i); })));
    RealFileSystem rfs(dir_.string());
    CollectingReporter reporter;
    Settings settings;
    Build build(rfs, reporter, settings, "", testing::test_clock());
    build.state().env.ftp_match = true;
    build.state().env.ftp_template = "put @@";
    build.state().env.ftp_batch = (dir_ / "upload.txt").string();
    build.doit();
    EXPECT_TRUE(reporter.messages.empty());
    std::string want;
    for (int i = 1; i <= 300; ++i) want += "put p" + std::to_string(i) + ".htm\r\n";
    EXPECT_EQ(get("upload.txt"), want);
    ASSERT_EQ(build.state().totals.pages.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(build.state().totals.pages[static_cast<std::size_t>(i)].first,
                  "p" + std::to_string(i + 1) + ".htm");
    }
}

// Two builds of one site at once (a watcher beside a build from the shell): the one that
// starts while the other replaces a page leaves that page's temporary file alone, and both
// write every page.
TEST_F(QueuedPagesOnDisk, ASecondBuildLeavesTheTemporaryFileOfTheFirstAlone) {
    put("_html.txt", crlf("@FILE = big\n@TITLE = Big\nnew body\n"));
    put("big.htm", "an old page\r\n");
    RealFileSystem first_fs(dir_.string());
    CollectingReporter first, second;
    Settings settings;
    int temporaries = 0;
    RealFileSystem::Seams seams;
    seams.temporary_made = [&](const std::string&) {
        if (++temporaries > 1) return;
        RealFileSystem second_fs(dir_.string());
        Build(second_fs, second, settings, "", testing::test_clock()).doit();
    };
    first_fs.set_seams(seams);
    Build(first_fs, first, settings, "", testing::test_clock()).doit();
    EXPECT_EQ(first.messages, Lines{});
    EXPECT_EQ(first.status_, "1 files written");
    EXPECT_EQ(second.messages, Lines{});
    EXPECT_EQ(second.status_, "1 files written");
    EXPECT_EQ(get("big.htm"), crlf("<!--BODY HERE-->\nnew body\n"));
    for (const auto& e : stdfs::directory_iterator(dir_)) {
        EXPECT_FALSE(is_temporary_name(e.path().filename().string())) << e.path();
    }
}

// The writers outlive a pass: in a group batch on the disk each site's pages, of the same
// names as the others' and named relative to the site, go into that site's directory, and a
// build afterwards still writes whole pages.
TEST_F(QueuedPagesOnDisk, AGroupBatchWritesEachSitesPagesIntoItsOwnDirectory) {
    put("_group.txt", "a\r\nb\r\n");
    for (const char* member : {"a", "b"}) {
        stdfs::create_directories(dir_ / member);
        put(std::string(member) + "/_template.txt",
            crlf(std::string(member) + "\n<!--BODY HERE-->\n"));
        put(std::string(member) + "/_html.txt",
            crlf(page_list(30, [](int i) { return "b" + std::to_string(i); })));
    }
    RealFileSystem rfs(dir_.string());
    CollectingReporter reporter;
    Settings settings;
    Build build(rfs, reporter, settings, "", testing::test_clock());
    beginrun(build.state());
    dogroup(build.state());
    EXPECT_EQ(reporter.messages, Lines{});
    EXPECT_EQ(build.state().totals.pages_written, 90);
    for (int i = 1; i <= 30; ++i) {
        const std::string p = "p" + std::to_string(i) + ".htm";
        EXPECT_EQ(get(p), page(i)) << p;
        EXPECT_EQ(get("a/" + p), "a\r\n" + page(i)) << p;
        EXPECT_EQ(get("b/" + p), "b\r\n" + page(i)) << p;
    }
    put("_html.txt", crlf(page_list(30, [](int i) { return "c" + std::to_string(i); })));
    build.doit();
    EXPECT_EQ(reporter.status_, "30 files written");
    EXPECT_EQ(get("p30.htm"), crlf("<!--BODY HERE-->\nc30\n"));
}

// A name in the listing that differs from a page's in letter case only: on a disk that keeps
// the two apart it is another file and stays; on one that folds case it is the page's file.
TEST_F(QueuedPagesOnDisk, ANameOfAnotherCaseIsNoOldPage) {
    put("P4.htm", "mine\r\n");
    const bool folds = stdfs::exists(dir_ / "p4.htm");
    RealFileSystem rfs(dir_.string());
    CollectingReporter reporter;
    Settings settings;
    Build build(rfs, reporter, settings, "", testing::test_clock());
    build.doit();
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(get("p4.htm"), page(4));
    EXPECT_EQ(get("P4.htm"), folds ? page(4) : "mine\r\n");
}

}  // namespace
}  // namespace lom
