/*
 * Runs whole builds over sites held in memory and compares what comes out: messages, status line,
 * pass labels and the text of written files. A test fills a TestSite with input files, builds it
 * once or twice, then reads the results back through its reporter and its file lookup. The two
 * long tests walk a table of cases and build a new site for each, so nothing carries over from one
 * case to the next, and the case name is printed on a failure. Two short tests check the display
 * shortenings and the directory name without any build.
 */
#include "generator/build.h"

#include <gtest/gtest.h>

#include "generator/runstate.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using testing::crlf;
using testing::TestSite;
using Lines = std::vector<std::string>;

TEST(Build, MissingInputsWriteNothing) {
    // Each round supplies just one of the two required files. The message names both whichever one
    // is absent, so the expected text is the same in both rounds.
    for (const char* present : {"_html.txt", "_template.txt"}) {
        TestSite site;
        site.add(present, "@FILE = a\n@TITLE = A\n");
        // This file makes the single-page build run ahead of the normal one. Both stop for the
        // same reason, hence the same message twice.
        site.add("_singlehtml.txt", "old");
        // A marker value: a build that got as far as its final count would replace it.
        site.reporter.status_ = "before";
        site.doit();
        EXPECT_EQ(site.reporter.messages, (Lines{"OOPS! Missing _html.txt, _template.txt",
                                                 "OOPS! Missing _html.txt, _template.txt"}))
            << present;
        EXPECT_EQ(site.reporter.status_, "before");
        EXPECT_EQ(site.file("/site/a.htm"), "<missing>");
    }
}

TEST(Build, ThreePassesAndTheCount) {
    TestSite site;
    site.add("_template.txt", "@HTMASP @ASPHTM\n<!--BODY HERE-->\n");
    site.add("_html.txt", "@ASP = asp\n@HTM = htm\n@FILE = a\n@TITLE = A\n@FILE = b\n@TITLE = B\n");
    site.doit();
    // The ASP and HTM passes each set a label and clear it again; the first pass, which writes
    // beside the page list, sets none.
    EXPECT_EQ(site.reporter.pass_labels, (Lines{"ASP", "", "HTM", ""}));
    // The count is of pages, not of files over all passes: two pages in three passes make six
    // files and still report 2.
    EXPECT_EQ(site.reporter.status_, "2 files written");
    EXPECT_EQ(site.file("/site/a.htm"), crlf("htm htm\n<!--BODY HERE-->\n"));
    EXPECT_EQ(site.file("/site/asp/a.asp"), crlf("asp asp\n<!--BODY HERE-->\n"));
    // The HTM pass keeps the server pages' extension word.
    EXPECT_EQ(site.file("/site/htm/b.htm"), crlf("asp asp\n<!--BODY HERE-->\n"));
    // Both flags must be down again, as the same run state serves the next build.
    EXPECT_FALSE(site.st().pass.asp_pass || site.st().pass.htm_pass);
}

// A page list with a definition but no "@FILE" line is a finished build of zero pages, not a stop:
// the status is written and no message appears.
TEST(Build, NoPageEntries) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@@1 = x\n");
    site.doit();
    EXPECT_EQ(site.reporter.status_, "0 files written");
    EXPECT_TRUE(site.reporter.messages.empty());
}

// A page list that stops at an error gives no pages; lists made from the part read before
// the stop would lose the rest of the site, so the lists of the last build stay.
TEST(Build, PageListThatStopsLeavesTheListsAndPages) {
    std::string lines_over, pages_over, page_over;
    // With the two lines of the page entry and the "@ASP" line in front, the list has 32771 lines;
    // the stop is expected at 32768, the first line past the limit of 32767.
    for (int i = 0; i < 32768; ++i) lines_over += "l\n";
    for (int i = 1; i <= 1000; ++i)
        pages_over += "@FILE = p" + std::to_string(i) + "\n@TITLE = P\n";
    page_over = "@FILE = a\n@TITLE = A\n";
    for (int i = 3; i <= 5000; ++i) page_over += "x\n";
    const struct {
        std::string name, pagelist, message;
    } cases[] = {
        {"lines", "@FILE = a\n@TITLE = A\n" + lines_over,
         "_html.txt:32768: More than 32767 lines in the page list exceeds current program "
         "limit!"},
        {"pages", pages_over, "_html.txt:2000: More than 999 pages exceeds current program limit!"},
        {"one page", page_over,
         "_html.txt:5001: More than 5000 lines on a single output file exceeds current program "
         "limit!"},
        {"skip", "@FILE = a\n@TITLE = A\n@@stop\n", "_html.txt:4: Missing @@start"},
        {"include", "@FILE = a\n@TITLE = A\n++none.txt\n",
         "_html.txt:4: File none.txt not found... aborting"},
        {"path", "@FILE = a\n@TITLE = A\n@DIR1 = none\n",
         "_html.txt:4: Illegal path: " + testing::native_seps("none/")},
    };
    for (const auto& c : cases) {
        TestSite site;
        site.add("_template.txt", "<!--BODY HERE-->\n");
        // The stop must end the build before the server pages too.
        site.add("_html.txt", "@ASP = asp\n" + c.pagelist);
        site.fs.add_dir("/site/asp");
        // Outputs of an earlier build with known text. Any write by the stopped build would show
        // as a difference in the comparisons below.
        site.add("_toc.txt", "old toc\n");
        site.add("_sitemap.txt", "old map\n");
        site.add("a.htm", "old page\n");
        site.add("asp/a.asp", "old server page\n");
        site.reporter.status_ = "before";
        // The return value is checked along with the files, since false is how a caller learns
        // that the build stopped.
        EXPECT_FALSE(site.build.doit()) << c.name;
        EXPECT_EQ(site.reporter.messages, (Lines{c.message})) << c.name;
        EXPECT_EQ(site.file("/site/_toc.txt"), crlf("old toc\n")) << c.name;
        EXPECT_EQ(site.file("/site/_sitemap.txt"), crlf("old map\n")) << c.name;
        EXPECT_EQ(site.file("/site/a.htm"), crlf("old page\n")) << c.name;
        EXPECT_EQ(site.file("/site/asp/a.asp"), crlf("old server page\n")) << c.name;
        EXPECT_EQ(site.reporter.status_, "before") << c.name;
    }
}

// What the page list seems to ask for and what the pages come to differ in these cases: the
// pages come out as they always did, and the build says so once, however many passes it makes.
TEST(Build, PagesThatAreNotWhatTheyLookLikeAreToldOnce) {
    const std::string body_marker = "<!--BODY HERE-->\n";
    // "path" is the one output looked at in each case and "page" its expected text with plain line
    // feeds. The status counts different output files: entries a, b and a.htm give 2, because a
    // and a.htm are the same file.
    const struct {
        std::string name, tmpl, pagelist;
        Lines messages;
        std::string status, path, page;
    } cases[] = {
        {"same file",
         body_marker,
         "@FILE = a\n@TITLE = A\nfirst\n@FILE = b\n@TITLE = B\n@FILE = a.htm\n@TITLE = A\nsecond\n",
         {"_html.txt:6: The page file a.htm is also written by _html.txt:1: this later page "
          "replaces it"},
         "2 files written",
         "/site/a.htm",
         body_marker + "second\n"},
        {"same file, server pages too",
         body_marker,
         "@ASP = asp\n@FILE = a\n@TITLE = A\nfirst\n@FILE = a\n@TITLE = A\nsecond\n",
         {"_html.txt:5: The page file a.htm is also written by _html.txt:2: this later page "
          "replaces it"},
         "1 files written",
         "/site/asp/a.asp",
         body_marker + "second\n"},
        {"no name",
         body_marker,
         "@FILE =\n@TITLE = A\nx\n@FILE = b\n@TITLE = B\n",
         {"_html.txt:1: @FILE = names no file: the page is written as .htm"},
         "2 files written",
         "/site/.htm",
         body_marker + "x\n"},
        {"blank name, server pages too",
         body_marker,
         "@ASP = asp\n@FILE =  \n@TITLE = A\nx\n",
         {"_html.txt:2: @FILE = names no file: the page is written as  .htm"},
         "1 files written",
         "/site/asp/ .asp",
         body_marker + "x\n"},
        {"no body marker",
         "<html>\n;a comment\n<body>\n",
         "@ASP = asp\n@FILE = a\n@TITLE = A\nx\n",
         {"_template.txt has no <!--BODY HERE--> line: the pages it frames hold only their "
          "bodies"},
         "1 files written",
         "/site/a.htm",
         "x\n"},
        // Nothing is lost where no page takes the template, or where it has no line to lose.
        {"no body marker, no framed page",
         "<html>\n",
         "@FILE = a\n@TITLE = A\n@NAKED\nx\n",
         {},
         "1 files written",
         "/site/a.htm",
         "x\n"},
        {"empty template",
         ";only a comment\n",
         "@FILE = a\n@TITLE = A\nx\n",
         {},
         "1 files written",
         "/site/a.htm",
         "x\n"},
        {"a page of a directory's own name",
         body_marker,
         "@FILE = a\n@TITLE = A\nx\n@FILE = sub/a\n@TITLE = B\ny\n",
         {},
         "2 files written",
         "/site/sub/a.htm",
         body_marker + "y\n"},
    };
    for (const auto& c : cases) {
        TestSite site;
        // Places for the server pages and for the "sub/a" entry; cases that use neither are not
        // affected by them.
        site.fs.add_dir("/site/asp");
        site.fs.add_dir("/site/sub");
        site.add("_template.txt", c.tmpl);
        site.add("_html.txt", c.pagelist);
        // Each build tells it again.
        site.doit();
        site.doit();
        // One telling per build gives the case's list twice over, and an empty list stays empty. A
        // message repeated in each pass would make the "@ASP" cases longer than this. The second
        // copy is taken from c.messages, as a vector must not insert a range of itself.
        Lines twice = c.messages;
        twice.insert(twice.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(site.reporter.messages, twice) << c.name;
        EXPECT_EQ(site.reporter.status_, c.status) << c.name;
        EXPECT_EQ(site.file(c.path), crlf(c.page)) << c.name;
    }
}

// A missing "!++" file is reported without ending the build. The message must come once from each
// build, so whatever holds back repeats may not outlast the build it belongs to.
TEST(Build, MessagesAreShownAgainInTheNextBuild) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = a\n@TITLE = A\n!++none.htm\n");
    site.doit();
    site.doit();
    EXPECT_EQ(site.reporter.messages, (Lines{"_html.txt:3: File none.htm not found",
                                             "_html.txt:3: File none.htm not found"}));
}

TEST(Build, Displays) {
    // Exactly 40 characters is still shown whole.
    EXPECT_EQ(shortdir(std::string(40, 'a')), std::string(40, 'a'));
    // 41 characters: the first 6 and the last 30 stay, so "6789" and one x give way to the dots.
    EXPECT_EQ(shortdir("0123456789" + std::string(21, 'x') + "abcdefghij"),
              "012345..." + std::string(20, 'x') + "abcdefghij");
    // 6 + 3 + 30 = 39, so the shortened form of a 41-character path is only two characters
    // shorter.
    EXPECT_EQ(shortdir(std::string(41, 'a')).size(), 39u);
    // The status line keeps up to 35 characters whole, a lower limit than the directory box has.
    EXPECT_EQ(shortstatus(std::string(35, 'p')), std::string(35, 'p'));
    // 36 characters: 13 + 3 + 20 is 36 again, so "def" is replaced by the dots and the length does
    // not change.
    EXPECT_EQ(shortstatus("0123456789abcdefghijklmnopqrstuvwxyz"),
              "0123456789abc...ghijklmnopqrstuvwxyz");
}

TEST(Build, ThisDirectoryName) {
    TestSite site;
    getthisdir(site.st());
    EXPECT_EQ(site.st().site.this_dir, "site");
    // The root has no last directory name, so the result is empty. This needs a Build of its own
    // because TestSite works in "/site/". Its file system, reporter and settings are declared
    // first so that they outlive the Build that refers to them.
    MemoryFileSystem root("/");
    CollectingReporter reporter;
    Settings settings;
    Build build(root, reporter, settings, "/config/", testing::test_clock());
    getthisdir(build.state());
    EXPECT_EQ(build.state().site.this_dir, "");
}

}  // namespace
}  // namespace lom
