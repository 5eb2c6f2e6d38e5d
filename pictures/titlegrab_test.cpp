/*
 * Checks the text helpers that take a title or a body out of a page held in a string, then the
 * directory run that writes grabtitles.txt. The string tests are tables of input and expected
 * output. The run tests fill a MemoryFileSystem, call grabtitles or grabredirect, and compare the
 * written list byte for byte together with the messages and closing status a CollectingReporter
 * gathered. A change of line ends, entry order or blank lines therefore shows up as a failure
 * here.
 */
#include "pictures/titlegrab.h"

#include <gtest/gtest.h>

#include <set>

#include "base/filesystem.h"
#include "base/reporter.h"

namespace lom {
namespace {

using Messages = std::vector<std::string>;

// An empty title element gives an empty title, while a page without a complete, attribute-free one
// gives "Untitled". Tag names match in any letter case, entities such as "&amp;" stay as written,
// and blanks are kept.
TEST(Grabtitle, TakesTheTextOfTheTitleElement) {
    struct Case {
        const char* page;
        const char* title;
    };
    // A line end of any kind inside the title becomes one blank, so "Our\r\nFrogs" gives "Our
    // Frogs". A closing tag counts only after an opening one, and one broken by a line end is
    // plain text, which is why "a</tit\r\nle></title>" gives "a</tit le>".
    const Case cases[] = {
        {"<html><head><title>Welcome</title></head>", "Welcome"},
        {"<HTML><TITLE>Welcome</TITLE>", "Welcome"},
        {"<Title>Welcome</tITLE>", "Welcome"},
        {"<title>  Two  Blanks </title>", "  Two  Blanks "},
        {"<title>Frog &amp; Toad</title>", "Frog &amp; Toad"},
        {"<title></title>", ""},
        {"<head>\r\n<title>Our\r\nFrogs</title>\r\n", "Our Frogs"},
        {"<title>\r\nOur\nFrogs\r\n</title>", " Our Frogs "},
        {"<title>One\rTwo</title>", "One Two"},
        {"<title>first</title><title>second</title>", "first"},
        {"<p>no title here</p>\r\n", "Untitled"},
        {"", "Untitled"},
        {"<title>never closed\r\nmore text\r\n", "Untitled"},
        {"<title lang=\"en\">Tagged</title>", "Untitled"},
        {"</title>x<title>After</title>", "After"},
        {"</title><title>Open\r\nEnd</title>", "Open End"},
        {"<title>a</tit\r\nle></title>", "a</tit le>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grabtitle(c.page), c.title) << c.page;
    }
}

// A run may mix tabs and blanks, and it shrinks to one blank at the ends of a line too: "a \t b "
// keeps its last blank and becomes "a b ".
TEST(SqueezeBlanks, LeavesOneBlankForEveryRun) {
    struct Case {
        const char* line;
        const char* copied;
    };
    const Case cases[] = {
        {"\t  word", " word"}, {"a  b   c", "a b c"}, {"a\t\tb", "a b"},
        {"a \t b ", "a b "},   {"plain", "plain"},    {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(squeeze_blanks(c.line), c.copied) << c.line;
    }
}

// The trimmed copy starts on the line after the opening body tag and includes the line holding the
// closing tag. A body opened and closed on one line gives nothing, the upper-case tag is not
// matched, and without a closing tag the copy runs to the end of the page. Every copied line ends
// with CR LF, whatever ended it in the page.
TEST(CopyPage, TrimmedKeepsTheLinesInsideTheBody) {
    struct Case {
        const char* page;
        CopyMode mode;
        const char* copied;
    };
    const Case cases[] = {
        {"<html>\r\n<body>\r\n<p>Hi</p>\r\n</body>\r\n</html>", CopyMode::kWhole,
         "<html>\r\n<body>\r\n<p>Hi</p>\r\n</body>\r\n</html>\r\n"},
        {"<html>\r\n<body bgcolor=white>\r\n<p>Hi</p>\r\n</body>\r\n</html>", CopyMode::kTrimmed,
         "<p>Hi</p>\r\n</body>\r\n"},
        {"<BODY>\r\n<p>Hi</p>\r\n</BODY>", CopyMode::kTrimmed, ""},
        {"<body><p>one line</p></body>\r\nafter", CopyMode::kTrimmed, ""},
        {"<body>\r\na\r\n</body><body>\r\nb\r\n</body>", CopyMode::kTrimmed,
         "a\r\n</body><body>\r\n"},
        {"<body>\r\n\tx  y\r\n", CopyMode::kTrimmed, " x y\r\n"},
        {"one\ntwo\rthree", CopyMode::kWhole, "one\r\ntwo\r\nthree\r\n"},
        {"<body>\r\nx\r\n", CopyMode::kOff, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(copy_page(c.page, c.mode), c.copied) << c.page;
    }
}

// A site with three pages that belong in the list and two entries that do not: a text file with a
// title element, and a directory with a page's extension.
struct GrabSite {
    GrabSite() {
        fs.add_file("/site/index.htm",
                    "<html><title>Welcome</title>\r\n<body>\r\nHello\r\n</body>");
        fs.add_file("/site/ABOUT.HTML", "<TITLE>About\r\nus</TITLE>");
        fs.add_file("/site/news.asp", "<title>News</title>");
        fs.add_file("/site/notes.txt", "<title>Not a page</title>");
        fs.add_dir("/site/old.htm");
    }
    // The marker text lets a comparison tell an absent file from an empty one.
    std::string file(const std::string& path) const {
        std::string out;
        return fs.read(path, out) ? out : "<missing>";
    }
    // The run functions take no directory, so the one given here decides where they look for pages
    // and write the list.
    MemoryFileSystem fs{"/site/"};
    CollectingReporter reporter;
};

TEST(Grabtitles, ListsPagesThenServerPagesWithLowerCaseNames) {
    GrabSite site;
    std::vector<GrabbedPage> pages;
    EXPECT_TRUE(grabtitles(site.fs, site.reporter, CopyMode::kOff, &pages));
    EXPECT_EQ(site.file("/site/grabtitles.txt"),
              "@file = about.html\r\n@title = About us\r\n\r\n"
              "@file = index.htm\r\n@title = Welcome\r\n\r\n"
              "@file = news.asp\r\n@title = News\r\n\r\n");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].file, "about.html");
    EXPECT_EQ(site.reporter.messages, Messages{});
    EXPECT_EQ(site.reporter.status_, "Grab titles done");
}

// The fourth line is the empty one that closes each entry. The redirect path is written with a
// backslash on every platform.
TEST(Grabtitles, RedirectWritesFourLinesPerPage) {
    GrabSite site;
    EXPECT_TRUE(grabredirect(site.fs, site.reporter));
    EXPECT_EQ(site.file("/site/grabtitles.txt"),
              "@file = about.html\r\n@title = About us\r\n@redirect|..\\about.html\r\n\r\n"
              "@file = index.htm\r\n@title = Welcome\r\n@redirect|..\\index.htm\r\n\r\n"
              "@file = news.asp\r\n@title = News\r\n@redirect|..\\news.asp\r\n\r\n");
    EXPECT_EQ(site.reporter.status_, "Grab titles & redirect done");
}

// The second call passes no mode, so the body text copied by the first must be gone. This also
// shows that a run replaces the list and does not append to it. Only index.htm has a body tag,
// hence the single copied body.
TEST(Grabtitles, CopyModeLastsOneRun) {
    GrabSite site;
    EXPECT_TRUE(grabtitles(site.fs, site.reporter, CopyMode::kTrimmed));
    EXPECT_EQ(site.file("/site/grabtitles.txt"),
              "@file = about.html\r\n@title = About us\r\n\r\n"
              "@file = index.htm\r\n@title = Welcome\r\nHello\r\n</body>\r\n\r\n"
              "@file = news.asp\r\n@title = News\r\n\r\n");
    EXPECT_TRUE(grabtitles(site.fs, site.reporter));
    EXPECT_EQ(site.file("/site/grabtitles.txt"),
              "@file = about.html\r\n@title = About us\r\n\r\n"
              "@file = index.htm\r\n@title = Welcome\r\n\r\n"
              "@file = news.asp\r\n@title = News\r\n\r\n");
}

// Neither a text file nor a directory called pages.htm counts as a page. With nothing to list, the
// run returns false, leaves the status empty and creates no file.
TEST(Grabtitles, EmptyDirectoryWritesNothing) {
    MemoryFileSystem fs("/site/");
    fs.add_file("/site/readme.txt", "x");
    fs.add_dir("/site/pages.htm");
    CollectingReporter reporter;
    EXPECT_FALSE(grabtitles(fs, reporter));
    EXPECT_EQ(reporter.messages, Messages{"Empty directory!"});
    EXPECT_FALSE(fs.is_file("/site/grabtitles.txt"));
    EXPECT_EQ(reporter.status_, "");
}

// A disk on which some files cannot be read, as a locked file or one without permission.
class LockedFileSystem : public MemoryFileSystem {
  public:
    using MemoryFileSystem::MemoryFileSystem;
    using MemoryFileSystem::read;
    // Paths are compared in absolute form, so a page read by its bare name is still caught.
    // Declaring this overload would hide the base's two-argument read, which the test below calls,
    // if the using line did not bring it back.
    bool read(const std::string& path, std::string& out, std::string* reason) const override {
        if (locked.count(absolute(path))) {
            out.clear();
            return false;
        }
        return MemoryFileSystem::read(path, out, reason);
    }
    // Entries must be absolute paths, since read looks them up in that form.
    std::set<std::string> locked;
};

// One unreadable page does not fail the run. Its entry stays in the list without any copied text,
// although the whole page was asked for, and b.htm after it is handled as usual.
TEST(Grabtitles, UnreadablePageIsReportedAndListedUntitled) {
    LockedFileSystem fs("/site/");
    fs.add_file("/site/a.htm", "<body>\r\nx\r\n");
    fs.add_file("/site/b.htm", "<title>B</title>");
    fs.locked.insert("/site/a.htm");
    CollectingReporter reporter;
    EXPECT_TRUE(grabtitles(fs, reporter, CopyMode::kWhole));
    std::string out;
    fs.read("/site/grabtitles.txt", out);
    EXPECT_EQ(out,
              "@file = a.htm\r\n@title = Untitled\r\n\r\n"
              "@file = b.htm\r\n@title = B\r\n<title>B</title>\r\n\r\n");
    EXPECT_EQ(reporter.messages, Messages{"Cannot read a.htm: listed as Untitled"});
}

TEST(Grabtitles, StopsListingAtTheLimit) {
    MemoryFileSystem fs("/site/");
    // Counting from 10000 keeps all names equally long, so text order equals number order. Of
    // p10000 to p11004 the thousandth is p10999, the last one expected.
    for (int i = 0; i < kMaxGrabbedPages + 5; ++i) {
        fs.add_file("/site/p" + std::to_string(10000 + i) + ".htm", "<title>T</title>");
    }
    CollectingReporter reporter;
    std::vector<GrabbedPage> pages;
    // Reaching the limit is reported but still counts as success.
    EXPECT_TRUE(grabtitles(fs, reporter, CopyMode::kOff, &pages));
    EXPECT_EQ(reporter.messages, Messages{"More than 1000 pages: only the first 1000 are listed"});
    ASSERT_EQ(pages.size(), 1000u);
    EXPECT_EQ(pages.back().file, "p10999.htm");
}

// The old list must survive unchanged, and the closing status must not be set, because it would
// announce a finished run.
TEST(Grabtitles, FailedWriteKeepsTheOldList) {
    GrabSite site;
    site.fs.add_file("/site/grabtitles.txt", "old\r\n");
    site.fs.fail_writes_to("/site/grabtitles.txt");
    EXPECT_FALSE(grabtitles(site.fs, site.reporter));
    EXPECT_EQ(site.file("/site/grabtitles.txt"), "old\r\n");
    EXPECT_EQ(site.reporter.messages, Messages{"Cannot write grabtitles.txt"});
    EXPECT_EQ(site.reporter.status_, "");
}

}  // namespace
}  // namespace lom
