/*
 * Runs the group batch and the site-map join over file systems held in memory. GroupSite ties a
 * file system, a reporter and a Build together; a test adds sites and a "_group.txt", passes the
 * Build's state to dogroup or assemblesitemap, and checks the files, the messages and often the
 * current directory or the directories shown. A second file system records the read-ahead
 * requests, so that their order against the directory changes can be checked.
 */
#include "generator/group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/reporter.h"
#include "generator/build.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using testing::crlf;
using testing::native_seps;

/// Keeps every directory shown, in order.
class DirReporter : public CollectingReporter {
  public:
    // Called through showdir, which shortens paths over 40 characters; the paths used here are
    // short enough to arrive whole.
    void directory(std::string_view text) override { shown.emplace_back(text); }
    std::vector<std::string> shown;
};

struct GroupSite {
    GroupSite() : build(fs, reporter, settings, "/config/", testing::test_clock()) {}
    void add(const std::string& path, std::string_view text) { fs.add_file(path, crlf(text)); }
    // Adds both input files, so the directory can be built. "dir" must end with a separator, since
    // the file names are joined straight on. "@NAKED" leaves the template out of the page: page
    // "one" comes out as the single line "one body".
    void add_site(const std::string& dir, const std::string& page) {
        add(dir + "_template.txt", "<!--BODY HERE-->\n");
        add(dir + "_html.txt", "@FILE = " + page + "\n@TITLE = T\n@NAKED\n" + page + " body\n");
    }
    bool has(const std::string& path) const { return fs.is_file(path); }

    // The order of these members matters: Build keeps using the three above it, so they must be
    // constructed before it and destroyed after it.
    MemoryFileSystem fs{"/site/"};
    DirReporter reporter;
    Settings settings;
    Build build;
};

TEST(Group, BuildsTheHomeThenEachListedSiteAndReturnsHome) {
    GroupSite g;
    g.add_site("/site/", "home");
    g.add_site("/site/sub1/", "one");
    g.add_site("/site/sub2/", "two");
    // The blank line between the names is skipped and does not count as a directory.
    g.add("/site/_group.txt", "sub1\n\nsub2\n");
    dogroup(g.build.state());
    EXPECT_EQ(g.reporter.messages, std::vector<std::string>{});
    EXPECT_TRUE(g.has("/site/home.htm"));
    EXPECT_EQ(g.fs.files().at("/site/sub1/one.htm"), crlf("one body\n"));
    EXPECT_TRUE(g.has("/site/sub1/_sitemap.txt"));
    EXPECT_TRUE(g.has("/site/sub2/two.htm"));
    // The home is built first but shown only at the end, when the batch returns to it.
    EXPECT_EQ(g.reporter.shown, (std::vector<std::string>{"/site/sub1/", "/site/sub2/", "/site/"}));
    EXPECT_EQ(g.fs.current_dir(), "/site/");
    // The status is the last site's own count, not a total over the three sites.
    EXPECT_EQ(g.reporter.status_, "1 files written");
}

/// Keeps what is asked to be read ahead, with the directory the batch is in at the time.
class ReadAheadFileSystem : public MemoryFileSystem {
  public:
    using MemoryFileSystem::MemoryFileSystem;
    // Only notes the request and reads nothing; the build then reads its files in the ordinary
    // way. The current directory at the front of the note shows which site the batch was in when
    // it asked.
    void read_ahead(const std::vector<ReadAheadFile>& files) override {
        std::string asked = current_dir() + ":";
        // "(lines)" marks a file that comes with a function to prepare its bytes, here the page
        // list.
        for (const ReadAheadFile& f : files) asked += " " + f.path + (f.prepare ? " (lines)" : "");
        // Compared with "/" for every separator, also on Windows.
        std::replace(asked.begin(), asked.end(), '\\', '/');
        calls.push_back(asked);
    }
    std::vector<std::string> calls;
};

TEST(Group, ReadsTheNextSitesInputsAheadWhileASiteIsBuilt) {
    ReadAheadFileSystem fs("/site/");
    CollectingReporter reporter;
    Settings settings;
    Build build(fs, reporter, settings, "/config/", testing::test_clock());
    for (const std::string dir : {"/site/", "/site/sub1/", "/elsewhere/"}) {
        fs.add_file(dir + "_template.txt", crlf("<!--BODY HERE-->\n"));
        fs.add_file(dir + "_html.txt", crlf("@FILE = p\n@TITLE = T\nbody\n"));
    }
    fs.add_file("/site/_group.txt", crlf("sub1\n/elsewhere\n"));
    dogroup(build.state());
    EXPECT_EQ(reporter.messages, std::vector<std::string>{});
    // Two listed sites make two requests: sub1 while the home is current, /elsewhere while sub1
    // is. In the last site there is no next one, so nothing is asked.
    EXPECT_EQ(fs.calls, (std::vector<std::string>{
                            "/site/: /site/sub1/_template.txt /site/sub1/_html.txt (lines)",
                            "/site/sub1/: /elsewhere/_template.txt /elsewhere/_html.txt (lines)",
                        }));
}

TEST(Group, HomeWithoutPageListBuildsOnlyTheListedSites) {
    GroupSite g;
    g.add_site("/site/sub/", "one");
    // A template alone does not make the home a site. Its build is skipped without the "OOPS!"
    // message that a listed directory in the same state would get.
    g.add("/site/_template.txt", "<!--BODY HERE-->\n");
    g.add("/site/_group.txt", "sub\n");
    dogroup(g.build.state());
    EXPECT_EQ(g.reporter.messages, std::vector<std::string>{});
    EXPECT_TRUE(g.has("/site/sub/one.htm"));
    EXPECT_FALSE(g.has("/site/_toc.txt"));
}

TEST(Group, WithoutGroupFileNothingHappens) {
    GroupSite g;
    // The home could be built, but without a group file the batch returns before it gets that far.
    g.add_site("/site/", "home");
    dogroup(g.build.state());
    EXPECT_FALSE(g.has("/site/home.htm"));
    EXPECT_EQ(g.reporter.messages, std::vector<std::string>{});
    EXPECT_EQ(assemblesitemap(g.build.state()), "");
    EXPECT_FALSE(g.has("/site/_sitemap-master.txt"));
}

TEST(Group, MissingDirectoriesAndBrokenSitesAreReportedAndTheBatchGoesOn) {
    GroupSite g;
    g.add_site("/site/sub/", "one");
    // This directory exists but has no template, so the batch enters it and its build stops.
    // "gone" cannot be entered at all.
    g.add("/site/half/_html.txt", "@FILE = x\n");
    g.add("/site/_group.txt", "gone\nhalf\nsub\n");
    dogroup(g.build.state());
    EXPECT_EQ(g.reporter.messages,
              (std::vector<std::string>{"_group.txt:1: Directory gone not found",
                                        "OOPS! Missing _html.txt, _template.txt"}));
    EXPECT_TRUE(g.has("/site/sub/one.htm"));
    EXPECT_EQ(g.fs.current_dir(), "/site/");
    // "gone" is absent because a directory is shown only after the change to it succeeded.
    EXPECT_EQ(g.reporter.shown, (std::vector<std::string>{"/site/half/", "/site/sub/", "/site/"}));
}

// Relative lines hang below the home whichever separator they use; absolute ones stay.
TEST(Group, DirectoryLinesAsPaths) {
    GroupSite g;
    g.add_site("/abs/", "a");
    g.add_site("/sib/", "b");
    g.add_site("/site/sub/deep/", "c");
    g.add_site("/site/sub/", "d");
    // The doubled backslashes are single ones in the file. "..\sib" leaves the home and reaches
    // /sib/, and "sub/" shows that a separator at the end is accepted.
    g.add("/site/_group.txt", "/abs\n..\\sib\nsub\\deep\nsub/\n");
    dogroup(g.build.state());
    EXPECT_EQ(g.reporter.messages, std::vector<std::string>{});
    for (const char* page :
         {"/abs/a.htm", "/sib/b.htm", "/site/sub/deep/c.htm", "/site/sub/d.htm"}) {
        EXPECT_TRUE(g.has(page)) << page;
    }
}

TEST(Group, MoreThan500DirectoriesBuildsTheFirst500) {
    GroupSite g;
    std::string lines;
    // None of the 501 directories exists, so each one the batch tries leaves a message: one for
    // the limit and 500 for d1 to d500. No message for d501 means it was never tried.
    for (int i = 1; i <= 501; ++i) {
        lines += 'd';
        lines += std::to_string(i);
        lines += '\n';
    }
    g.add("/site/_group.txt", lines);
    dogroup(g.build.state());
    const auto& m = g.reporter.messages;
    // Stops the test here on a wrong size, because the lines below index into the list.
    ASSERT_EQ(m.size(), 501u);
    EXPECT_EQ(m.front(),
              "_group.txt:501: More than 500 directories in _group.txt; only the first 500 are "
              "built");
    EXPECT_EQ(m[1], "_group.txt:1: Directory d1 not found");
    EXPECT_EQ(m.back(), "_group.txt:500: Directory d500 not found");
}

TEST(SitemapMaster, JoinsTheFragmentsInGroupOrder) {
    GroupSite g;
    g.add("/site/_sitemap.txt", "index.htm\">Home</A></LI>\n<ul class=\"sub\">\n</ul>\n");
    g.add("/site/_group.txt", "sub\n\nsub\\\nother/\n/abs\n");
    // Added without crlf and with no line end after the last line: the join must give every copied
    // line its own CR LF, or the next fragment would run on in the same line.
    g.fs.add_file("/site/sub/_sitemap.txt", "s.htm\">S</A></LI>\n<ul class=\"sub\">\n</ul>");
    g.add("/abs/_sitemap.txt", "a.htm\">A</A></LI>\n");
    EXPECT_EQ(assemblesitemap(g.build.state()), "/site/_sitemap-master.txt");
    EXPECT_EQ(g.reporter.messages,
              std::vector<std::string>{"_group.txt:4: File " + native_seps("other/_sitemap.txt") +
                                       " not found"});
    const std::string sub = "s.htm\">S</A></LI>\n<ul class=\"sub\">\n</ul>\n";
    EXPECT_EQ(g.fs.files().at("/site/_sitemap-master.txt"),
              crlf("<h3>Site Map</h3>\n<ul>\n"
                   "index.htm\">Home</A></LI>\n<ul class=\"sub\">\n</ul>\n" +
                   sub + sub + "a.htm\">A</A></LI>\n</ul>\n"));
}

TEST(SitemapMaster, MissingHomeFragmentIsReported) {
    GroupSite g;
    // A group file holding just a blank line exists but lists nothing, so the master is still
    // written, here with only its heading and an empty list.
    g.add("/site/_group.txt", "\n");
    EXPECT_EQ(assemblesitemap(g.build.state()), "/site/_sitemap-master.txt");
    EXPECT_EQ(g.reporter.messages, std::vector<std::string>{"File _sitemap.txt not found"});
    EXPECT_EQ(g.fs.files().at("/site/_sitemap-master.txt"),
              crlf("<h3>Site Map</h3>\n<ul>\n</ul>\n"));
}

TEST(SitemapMaster, UnwritableMasterIsReportedAndNotOpened) {
    GroupSite g;
    g.add("/site/_sitemap.txt", "x\n");
    g.add("/site/_group.txt", "\n");
    g.fs.fail_writes_to("/site/_sitemap-master.txt");
    // The empty result keeps the caller from opening a file that was not written.
    EXPECT_EQ(assemblesitemap(g.build.state()), "");
    EXPECT_EQ(g.reporter.messages,
              std::vector<std::string>{"Cannot write /site/_sitemap-master.txt"});
}

}  // namespace
}  // namespace lom
