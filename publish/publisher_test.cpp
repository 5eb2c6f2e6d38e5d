/*
 * Runs whole publishes against a server held in memory, with real files and a real state file in a
 * temporary folder. Each fixture test calls run() several times; the server and the state file
 * last from one call to the next, so a later call shows what an earlier one recorded. Edits to the
 * site between calls decide what should go up, and the server's log, its contents and the returned
 * summary are checked against that. Separate tests cover the file hash, the choice of output
 * folders and the names that stay private.
 */
#include "publish/publisher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "base/reporter.h"
#include "publish/sitefiles.h"
#include "publish/state.h"
#include "publish/transport.h"

namespace lom {
namespace {

namespace fsys = std::filesystem;

/// A server in memory: what each remote name holds, and what was asked of it.
/// A relative path with the platform's separator, as the publisher names local files.
std::string native(std::string p) {
    // Where the preferred separator is "/" this changes nothing; on Windows "www/about.htm"
    // becomes "www\about.htm", as it appears in messages.
    for (char& c : p) {
        if (c == '/') c = static_cast<char>(fsys::path::preferred_separator);
    }
    return p;
}

TEST(FileHash, IsTheSha256OfTheFilesBytes) {
    // The test vectors of the standard, one longer than a read.
    struct Case {
        std::string bytes;
        const char* want;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    const fsys::path file = fsys::temp_directory_path() / "lom-file-hash-test";
    for (const Case& c : cases) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before file_hash opens the file.
        std::ofstream(file, std::ios::binary) << c.bytes;
        EXPECT_EQ(file_hash(file.string()), c.want) << c.bytes.size();
    }
    fsys::remove(file);
    // A file that is gone gives an empty hash, which publish() takes as the sign that it cannot
    // read the file.
    EXPECT_EQ(file_hash(file.string()), "");
}

// Belongs to the fixture and not to the transport, since each publish that has work makes a new
// transport while the server's files must remain.
struct FakeServer {
    std::map<std::string, std::string> files;
    std::vector<std::string> log;
    // Counts the transports made, so an unchanged number proves that a publish did not connect.
    int connections = 0;
    /// Fails the upload of this remote name, as a server that stopped would.
    std::string fail_at;
    /// Runs before the upload of this remote name is read.
    std::function<void(const std::string&)> before_read;
};

// Sends one file after the other and confirms each at once, so the log has the exact order of the
// plan. It reports no progress within a file.
class FakeTransport : public Transport {
  public:
    explicit FakeTransport(FakeServer& s) : s_(s) { ++s_.connections; }
    bool run(const std::vector<Upload>& uploads, const std::vector<std::string>& removals,
             TransferEvents& events, std::string* failure) override {
        for (std::size_t i = 0; i < uploads.size(); ++i) {
            // Asked before a file begins, so a stop never leaves one half sent; it returns true
            // because a stop is no failure.
            if (events.stop()) return true;
            events.starting(i);
            if (s_.before_read) s_.before_read(uploads[i].remote);
            if (uploads[i].remote == s_.fail_at) {
                *failure = "Cannot send " + uploads[i].local + ": Connection closed";
                return false;
            }
            // Opened only after the hook has run, so a change made by the hook is what goes up.
            std::ifstream in(uploads[i].local, std::ios::binary);
            s_.files[uploads[i].remote] = std::string(std::istreambuf_iterator<char>(in), {});
            s_.log.push_back("put " + uploads[i].remote);
            events.sent(i);
        }
        for (std::size_t j = 0; j < removals.size(); ++j) {
            s_.files.erase(removals[j]);
            s_.log.push_back("rm " + removals[j]);
            events.removed(j);
        }
        return true;
    }

  private:
    FakeServer& s_;
};

class PublishTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder, so tests running side by side do not share files.
        top_ = fsys::temp_directory_path() /
               ("lom-publish-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that was cut off before TearDown may have left.
        fsys::remove_all(top_);
        fsys::create_directories(top_ / "site" / "www" / "img");
        // The @DIR1 line makes www the output folder; names on the server are then relative to it,
        // without "www/".
        put("_html.txt", "@DIR1 = www\r\n@FILE = index\r\n");
        put("_template.txt", "x\r\n");
        put("www/index.htm", "<p>home</p>");
        put("www/about.htm", "<p>about</p>");
        put("www/img/a.gif", "GIF89a");
        // This file and the next lie in the output folder but must not go up; the expected logs
        // name only the other three.
        put("www/.hidden", "no");
        put("www/_toc.txt", "no");
        job_.site_dir = (top_ / "site").string() + native("/");
        // Kept beside the site folder, not in it, so that the state is no part of what is
        // published.
        job_.state_file = (top_ / "published.txt").string();
        job_.destination = *parse_destination("sftp://h/srv", nullptr);
    }
    void TearDown() override { fsys::remove_all(top_); }

    // Overwrites an existing file in place; tests that want a new file with the same name remove
    // the old one first.
    void put(const std::string& rel, const std::string& bytes) {
        std::ofstream(top_ / "site" / rel, std::ios::binary) << bytes;
    }
    // Messages are cleared so that a test sees those of the latest publish alone. The server's log
    // is not: tests clear it themselves where they compare a later run.
    PublishSummary run(PublishOptions o = {}) {
        job_.options = o;
        reporter_.messages.clear();
        return publish(job_, reporter_,
                       [this] { return std::make_unique<FakeTransport>(server_); });
    }

    fsys::path top_;
    PublishJob job_;
    FakeServer server_;
    CollectingReporter reporter_;
};

TEST_F(PublishTest, FirstPublishSendsTheOutputFolderPicturesFirst) {
    const PublishSummary s = run();
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(reporter_.messages, std::vector<std::string>{});
    EXPECT_EQ(server_.log, (std::vector<std::string>{"put /srv/img/a.gif", "put /srv/about.htm",
                                                     "put /srv/index.htm"}));
    EXPECT_EQ(server_.files["/srv/index.htm"], "<p>home</p>");
    EXPECT_EQ(s.sent, 3);
    // The pages have 11 and 12 bytes and the picture 6, which makes 29.
    EXPECT_EQ(s.bytes, 11u + 12u + 6u);
}

TEST_F(PublishTest, SendsOnlyWhatChangedAndConnectsForNothingElse) {
    run();
    server_.log.clear();
    PublishSummary s = run();
    EXPECT_TRUE(s.ok);
    EXPECT_FALSE(s.connected);
    // Still the one connection of the first publish.
    EXPECT_EQ(server_.connections, 1);
    EXPECT_EQ(summary_line(s, {}), "Nothing to send");

    // The same bytes written anew (a new inode and time) are not sent again.
    fsys::remove(top_ / "site/www/index.htm");
    put("www/index.htm", "<p>home</p>");
    put("www/about.htm", "<p>about us</p>");
    s = run();
    EXPECT_EQ(server_.log, std::vector<std::string>{"put /srv/about.htm"});
    EXPECT_EQ(s.sent, 1);
    server_.log.clear();
    s = run();
    EXPECT_FALSE(s.connected);

    // With `all` neither the stamp nor the hash is consulted, so the two unchanged files go up as
    // well.
    s = run({.all = true});
    EXPECT_EQ(s.sent, 3);
}

TEST_F(PublishTest, DryRunListsAndSendsNothing) {
    run();
    // Seven bytes, the size in the summary line below.
    put("www/about.htm", "changed");
    fsys::remove(top_ / "site/www/img/a.gif");
    const PublishSummary s = run({.dry_run = true, .remove = true});
    EXPECT_EQ(server_.connections, 1);
    EXPECT_EQ(s.to_send_names, std::vector<std::string>{"about.htm"});
    EXPECT_EQ(s.to_remove_names, std::vector<std::string>{"img/a.gif"});
    EXPECT_EQ(summary_line(s, {.dry_run = true, .remove = true}),
              "1 file to send (7 bytes), 1 to remove");
    // Nothing was recorded: the real publish sends it.
    EXPECT_EQ(run().sent, 1);
}

TEST_F(PublishTest, DeletesOnlyWhenAskedAndWithinTheBound) {
    run();
    fsys::remove(top_ / "site/www/img/a.gif");
    fsys::remove(top_ / "site/www/about.htm");
    PublishSummary s = run();
    // Both files are gone from the site but still in the record, which makes them stale; without
    // `remove` they stay on the server.
    EXPECT_EQ(s.stale, 2);
    EXPECT_EQ(server_.files.count("/srv/about.htm"), 1u);
    EXPECT_EQ(summary_line(s, {}),
              "Nothing to send; 2 files on the server the site no longer has (--delete removes "
              "them)");

    s = run({.remove = true, .max_deletes = 1});
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(reporter_.messages,
              std::vector<std::string>{"Refusing to remove 2 files from sftp://h/srv, more than "
                                       "--max-deletes 1 (see them with --dry-run; raise the "
                                       "bound to remove them)"});
    EXPECT_EQ(server_.files.count("/srv/about.htm"), 1u);

    // The same bound that refused the removal does not stop a dry run, which must be able to show
    // the whole list.
    s = run({.dry_run = true, .remove = true, .max_deletes = 1});
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.to_remove_names, (std::vector<std::string>{"about.htm", "img/a.gif"}));

    // Two removals with a bound of two: the bound is inclusive.
    s = run({.remove = true, .max_deletes = 2});
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.removed, 2);
    EXPECT_EQ(server_.files.count("/srv/about.htm"), 0u);
    // Removed files leave the record too, so they are not found stale again.
    EXPECT_EQ(run({.remove = true}).stale, 0);
}

TEST_F(PublishTest, AFailureRecordsWhatWasConfirmedAndTheRerunGoesOn) {
    // The second of three uploads fails, after the picture has been confirmed and recorded; the
    // rerun must send just the two pages.
    server_.fail_at = "/srv/about.htm";
    PublishSummary s = run();
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.sent, 1);
    EXPECT_EQ(reporter_.messages,
              std::vector<std::string>{"Cannot send " + job_.site_dir + native("www/about.htm") +
                                       ": Connection closed"});
    server_.fail_at.clear();
    server_.log.clear();
    s = run();
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(server_.log, (std::vector<std::string>{"put /srv/about.htm", "put /srv/index.htm"}));
}

TEST_F(PublishTest, AFileChangedWhileSentGoesUpAgain) {
    server_.before_read = [this](const std::string& remote) {
        if (remote == "/srv/about.htm") {
            fsys::remove(top_ / "site/www/about.htm");
            // The new text has 12 bytes like the old, so the size cannot betray the change; the
            // time or the id of the file has to.
            put("www/about.htm", "<p>newer</p>");
        }
    };
    PublishSummary s = run();
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(reporter_.messages, std::vector<std::string>{job_.site_dir + native("www/about.htm") +
                                                           " changed while it was sent; the next "
                                                           "publish sends it again"});
    server_.before_read = nullptr;
    server_.log.clear();
    s = run();
    EXPECT_TRUE(s.ok);
    // The other two files were recorded although the publish as a whole failed, so only the
    // changed one goes up again.
    EXPECT_EQ(server_.log, std::vector<std::string>{"put /srv/about.htm"});
    EXPECT_EQ(server_.files["/srv/about.htm"], "<p>newer</p>");
}

TEST_F(PublishTest, StateKeepsOtherDestinationsAndSurvivesACutLine) {
    {
        std::ofstream out(job_.state_file, std::ios::binary);
        // A record of another destination in the same file, complete with six fields; it must come
        // through the publishes below unaltered.
        out << "ftp://other/up\tindex.htm\t1\t2\t3\tabc\n";
    }
    run();
    {
        // A stop in the middle of writing a line leaves it cut short.
        std::ofstream out(job_.state_file, std::ios::binary | std::ios::app);
        // Four fields and no newline. Were this line believed, index.htm would look changed and go
        // up; the log shows that the earlier complete record still holds.
        out << "sftp://h/srv\tindex.htm\t11\t1%z";
    }
    server_.log.clear();
    put("www/about.htm", "new");
    EXPECT_TRUE(run().ok);
    EXPECT_EQ(server_.log, std::vector<std::string>{"put /srv/about.htm"});
    std::ifstream in(job_.state_file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "ftp://other/up\tindex.htm\t1\t2\t3\tabc\n");
    // Read anew from the disk: the record holds each of the three files once, in spite of the cut
    // line.
    EXPECT_EQ(PublishState(job_.state_file, "sftp://h/srv").files().size(), 3u);
}

TEST_F(PublishTest, AFirstPublishMakesTheFolderOfItsState) {
    // The configuration directory of a new user is not there yet.
    job_.state_file = (top_ / "config" / "lom" / "published.txt").string();
    EXPECT_TRUE(run().ok);
    EXPECT_EQ(reporter_.messages, std::vector<std::string>{});
    EXPECT_EQ(PublishState(job_.state_file, "sftp://h/srv").files().size(), 3u);
    server_.log.clear();
    EXPECT_TRUE(run().ok);
    // An empty log shows that the state was written to the new folder and found there again.
    EXPECT_EQ(server_.log, std::vector<std::string>{});
}

TEST(PublishRoots, FolderBesideThePrimaryKeepsItsPlace) {
    const fsys::path top = fsys::temp_directory_path() / "lom-publish-roots";
    fsys::remove_all(top);
    fsys::create_directories(top / "www");
    fsys::create_directories(top / "asp");
    // The lines differ in case and in the closing backslash, yet both folders are found. The @HTM
    // line names a folder below www and adds no root of its own.
    std::ofstream(top / "_html.txt", std::ios::binary)
        << "@dir1 = www\\\r\n@ASP = asp\r\n@HTM = www/plain\r\n";
    const std::string site = top.string() + native("/");
    const std::vector<PublishRoot> roots = publish_roots(site);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0].local, site + native("www/"));
    // The primary folder's contents go directly below the destination, while the folder beside it
    // keeps its name as a prefix.
    EXPECT_EQ(roots[0].remote, "");
    EXPECT_EQ(roots[1].local, site + native("asp/"));
    EXPECT_EQ(roots[1].remote, "asp/");
    fsys::remove_all(top);
}

TEST(PublishRoots, ADirectoryLineAcrossTheReadPiecesIsFound) {
    const fsys::path top = fsys::temp_directory_path() / "lom-publish-pieces";
    // Sizes near multiples of 65536 move the directory line across them: 65530 and the line end
    // put it at offset 65532, so it runs over 65536, and 131069 puts its "@" at 131071, the last
    // byte before 131072.
    for (std::size_t filler : {0u, 65530u, 65536u, 65540u, 131069u, 200000u}) {
        fsys::remove_all(top);
        fsys::create_directories(top / "www");
        std::string list(filler, 'x');
        if (filler > 0) list += "\r\n";
        list += "@DIR1 = www\r\n@FILE = a";
        std::ofstream(top / "_html.txt", std::ios::binary) << list;
        const std::vector<PublishRoot> roots = publish_roots(top.string() + native("/"));
        // The filler's size is printed with a failure, as it alone tells the cases apart.
        ASSERT_EQ(roots.size(), 1u) << filler;
        EXPECT_EQ(roots[0].local, top.string() + native("/www/")) << filler;
    }
    fsys::remove_all(top);
}

TEST(PublishNames, LeavesLomsOwnFilesAlone) {
    for (const char* n :
         {"_html.txt", "_toc.txt", ".git", ".a.htm.lom-part", "a.htm~", "lom.ini"}) {
        EXPECT_TRUE(is_private_name(n)) << n;
    }
    // Near misses: an underscore or a leading dot does not make a name private by itself, nor does
    // the ending .txt.
    for (const char* n : {"_t.gif", "a_t.gif", "readme.txt", "_x.css", ".htaccess"}) {
        EXPECT_FALSE(is_private_name(n)) << n;
    }
    // The temporary name stays in the folder of the final one, and only the part after the last
    // slash gets the dot and the ending.
    EXPECT_EQ(temporary_remote("/srv/a b.htm"), "/srv/.a b.htm.lom-part");
    EXPECT_EQ(temporary_remote("x.htm"), ".x.htm.lom-part");
}

}  // namespace
}  // namespace lom
