/*
 * Checks the path and message helpers directly, then runs whole builds to show that inputs are
 * protected from the pages. The build tests spoil one thing at a time, such as a page name that
 * hits an input, a control character or a denied read, and check that the damage stays within the
 * expected bounds. They compare old bytes, neighbouring pages, messages and the final count. The
 * last test covers the removal of leftover temporary files.
 */
#include "generator/inputs.h"

#include <gtest/gtest.h>

#include "generator/runstate.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using testing::crlf;
using testing::native_seps;
using testing::TestSite;
using Lines = std::vector<std::string>;

// The cases cover ".", "..", both separators, a doubled separator and an absolute path that
// ignores `dir`. In the last one two ".." at the root are dropped, so "../../x" becomes "/x".
TEST(Inputs, NormalPaths) {
    struct Case {
        const char* dir;
        const char* path;
        const char* normal;
    } cases[] = {
        {"/site/", "_html.txt", "/site/_html.txt"},
        {"/site/", "./_html.txt", "/site/_html.txt"},
        {"/site/", "sub/../menu.txt", "/site/menu.txt"},
        {"/site/", "..\\site\\menu.txt", "/site/menu.txt"},
        {"/site/", "/abs//x.htm", "/abs/x.htm"},
        {"/", "../../x", "/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(normal_path(c.dir, c.path), c.normal) << c.path;
}

TEST(Inputs, EchoCutsLongTextsAndHidesControlCharacters) {
    EXPECT_EQ(echo("plain"), "plain");
    // The length is given because the literal holds a NUL, at which the string would otherwise end
    // after "a".
    EXPECT_EQ(echo(std::string("a\0b\tc", 5)), "a?b?c");
    // 60 + 100000 + 17 characters: the whole middle part goes, and exactly the two ends remain
    // around the dots.
    const std::string long_line =
        std::string(60, 'a') + std::string(100000, 'b') + "0123456789abcdefg";
    EXPECT_EQ(echo(long_line), std::string(60, 'a') + "...0123456789abcdefg");
    // 80 is the longest text that stays whole.
    EXPECT_EQ(echo(std::string(80, 'x')), std::string(80, 'x'));
}

// A page named like a file the build reads would replace it: the page is left out and the
// input stays as it was, while every other page is written.
TEST(Inputs, APageNeverReplacesAFileTheBuildReads) {
    // `page` is the name as the list spells it and `victim` the file it would hit. They differ in
    // the last case, which is caught only because both sides are normalised.
    struct Case {
        const char* page;
        const char* victim;
    } cases[] = {
        {"_html.txt", "_html.txt"},        {"_template.txt", "_template.txt"},
        {"menu.txt", "menu.txt"},          {"history-table.htm", "history-table.htm"},
        {"./sub/../menu.txt", "menu.txt"},
    };
    for (const Case& c : cases) {
        TestSite site;
        site.add("_template.txt", "<!--BODY HERE-->\n++menu.txt\n");
        site.add("menu.txt", "menu\n");
        site.add("history-table.htm", "<table></table>\n");
        site.add("_html.txt", std::string("@FILE = first\n@TITLE = First\n1\n") +
                                  "@FILE = " + c.page + "\n@TITLE = Oops\nx\n" +
                                  "@FILE = last\n@TITLE = Last\n!++history-table.htm\n");
        const std::string before = site.file(std::string("/site/") + c.victim);
        site.doit();
        EXPECT_EQ(site.file(std::string("/site/") + c.victim), before) << c.page;
        EXPECT_EQ(site.reporter.messages,
                  Lines{"_html.txt:4: The page file " + native_seps(c.page) +
                        " is a file this build reads; the page is not written"})
            << c.page;
        EXPECT_EQ(site.file("/site/first.htm"), crlf("<!--BODY HERE-->\n1\nmenu\n")) << c.page;
        EXPECT_EQ(site.file("/site/last.htm"), crlf("<!--BODY HERE-->\n<table></table>\n\nmenu\n"))
            << c.page;
        // Three entries: the first and last are written, and the refused one counts as failed.
        EXPECT_EQ(site.reporter.status_, "2 files written, 1 failed") << c.page;
    }
}

TEST(Inputs, ControlCharactersInAPageNameKeepThePageOut) {
    // The explicit lengths, 9 and 14, take in the closing NUL, which a plain literal would lose.
    for (std::string name : {std::string("evil.php\0", 9), std::string("../victim.txt\0", 14),
                             std::string("tab\there")}) {
        TestSite site;
        site.add("_template.txt", "<!--BODY HERE-->\n");
        site.add("_html.txt", "@FILE = " + name + "\n@TITLE = T\nx\n@FILE = ok\n@TITLE = Ok\ny\n");
        site.doit();
        ASSERT_EQ(site.reporter.messages.size(), 1u) << name;
        EXPECT_NE(site.reporter.messages[0].find("_html.txt:1: The page name "), std::string::npos);
        EXPECT_NE(
            site.reporter.messages[0].find(" holds a control character; the page is not written"),
            std::string::npos);
        // Every file is checked and not just the bad name, because a name cut at the NUL would
        // turn up under another path, such as "/site/evil.php".
        for (const auto& [path, bytes] : site.fs.files()) {
            EXPECT_TRUE(path == "/site/_html.txt" || path == "/site/_template.txt" ||
                        path == "/site/ok.htm" || path == "/site/_toc.txt" ||
                        path == "/site/_sitemap.txt")
                << path;
        }
    }
}

// A file that is there but cannot be read is no missing file: saying so, and writing pages
// without it, would replace good pages by broken ones.
TEST(Inputs, AnUnreadableInputStopsThePassBeforeAnyPageIsWritten) {
    struct Case {
        const char* denied;
        const char* message;
    } cases[] = {
        {"_template.txt", "Cannot read _template.txt: Permission denied"},
        {"_html.txt", "Cannot read _html.txt: Permission denied"},
        {"menu.txt", "_template.txt:2: Cannot read menu.txt: Permission denied"},
        {"part.txt", "_html.txt:1: Cannot read part.txt: Permission denied"},
    };
    for (const Case& c : cases) {
        TestSite site;
        site.add("_template.txt", "<!--BODY HERE-->\n++menu.txt\n");
        site.add("menu.txt", "menu\n");
        site.add("part.txt", "@FILE = b\n@TITLE = B\n");
        site.add("_html.txt", "++part.txt\n@FILE = a\n@TITLE = A\nnew\n");
        // An older page with other content, so that any write to it would show.
        site.add("a.htm", "old a\n");
        site.fs.deny_reads_of(c.denied);
        site.doit();
        EXPECT_EQ(site.reporter.messages, Lines{c.message}) << c.denied;
        EXPECT_EQ(site.file("/site/a.htm"), crlf("old a\n")) << c.denied;
        EXPECT_EQ(site.file("/site/b.htm"), "<missing>") << c.denied;
        EXPECT_EQ(site.file("/site/_toc.txt"), "<missing>") << c.denied;
        // The empty status shows that the stopped build gave no count at all, not even of zero
        // pages.
        EXPECT_EQ(site.reporter.status_, "") << c.denied;
    }
}

TEST(Inputs, AnUnreadableRawIncludeKeepsItsPageAsItWas) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("table.htm", "<table></table>\n");
    // A raw include costs only the page that holds it: `a` keeps its old bytes and counts as
    // failed, while `b` after it is written. An unreadable "++" file stops the whole pass instead.
    site.add("_html.txt", "@FILE = a\n@TITLE = A\n!++table.htm\n@FILE = b\n@TITLE = B\nb\n");
    site.add("a.htm", "old a\n");
    site.fs.deny_reads_of("table.htm");
    site.doit();
    EXPECT_EQ(site.reporter.messages,
              Lines{"_html.txt:3: Cannot read table.htm: Permission denied"});
    EXPECT_EQ(site.file("/site/a.htm"), crlf("old a\n"));
    EXPECT_EQ(site.file("/site/b.htm"), crlf("<!--BODY HERE-->\nb\n"));
    EXPECT_EQ(site.reporter.status_, "1 files written, 1 failed");
}

TEST(Inputs, ABuildRemovesTheTemporaryFilesOfAKilledRun) {
    TestSite site;
    site.fs.add_dir("/site/asp");
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@ASP = asp\n@FILE = a\n@TITLE = A\n");
    // The leftovers come in two shapes, ".lomtmp-" with six characters and a page name with
    // ".lomtmp" and six more. One lies in the @ASP directory, so output directories are swept too.
    // ".lomtmp-keep.txt" has a longer tail and must survive.
    site.add(".lomtmp-Ab12Cd", "half a page");
    site.add("asp/.lomtmp-000001", "half");
    site.add("a.htm.lomtmpzWgwpi", "");
    site.add(".lomtmp-keep.txt", "not ours");
    site.doit();
    EXPECT_EQ(site.file("/site/.lomtmp-Ab12Cd"), "<missing>");
    EXPECT_EQ(site.file("/site/asp/.lomtmp-000001"), "<missing>");
    EXPECT_EQ(site.file("/site/a.htm.lomtmpzWgwpi"), "<missing>");
    EXPECT_EQ(site.file("/site/.lomtmp-keep.txt"), "not ours");
    EXPECT_EQ(site.file("/site/a.htm"), crlf("<!--BODY HERE-->\n"));
}

}  // namespace
}  // namespace lom
