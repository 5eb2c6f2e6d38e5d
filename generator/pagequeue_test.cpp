#include "generator/pagequeue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "generator/build.h"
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
    EXPECT_TRUE(site.reporter.messages.empty());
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
