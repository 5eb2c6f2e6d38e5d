/*
 * Tests the link check from its parts up to the whole. The first three tests run tables through
 * the pure functions: markup to targets, targets to internal or not, and targets to file names.
 * The later ones use an in-memory file system, first for complete checks with their counts and
 * messages, then for choosing the pages out of what a recording file system saw written.
 */
#include "check/linkcheck.h"

#include <gtest/gtest.h>

#include "base/filesystem.h"
#include "base/reporter.h"
#include "check/recordingfs.h"

namespace lom {
namespace {

using Strings = std::vector<std::string>;

// The lists must match in order and length, so a repeated or extra target fails. "m.swf" is named
// by both the param and the embed but expected once, and the "quality" param must add nothing. In
// the last case the parser has turned "&amp;" into "&", the spaces are trimmed and the empty link
// is gone.
TEST(PageTargets, FindsWhatThePagesName) {
    struct Case {
        const char* html;
        Strings targets;
    };
    const Case cases[] = {
        {"<p><a href=\"a.htm\">a</a> <img src=\"p.gif\"></p>", {"a.htm", "p.gif"}},
        // The swap's markup: the link, both images of the handlers, the picture once.
        {"<a href=\"big.htm\" onMouseOver=\"document.image1.src='over.gif'\" "
         "onMouseOut=\"document.image1.src='out.gif'\"><img name=\"image1\" src=\"out.gif\" "
         "width=\"10\" height=\"10\" border=\"0\" alt=\"x\"></a>",
         {"big.htm", "over.gif", "out.gif"}},
        // The popup's address is its href; window.open names no file.
        {"<a href=\"pop.htm\" onClick=\"popwin1=window.open('', 'popwin1','width=800,"
         "height=600');popwin1.focus()\" target=\"popwin1\">x</a>",
         {"pop.htm"}},
        // The hidden mail link's "*" is no target.
        {"<a href=\"*\" onmouseover=\"this.href='mailto:me'+'@'+'example'+'.'+'org'\" "
         "onfocus=\"this.href='mailto:me'+'@'+'example'+'.'+'org'\">me</a>",
         {}},
        {"<object width=\"1\" height=\"1\"><param name=\"movie\" value=\"m.swf\">"
         "<param name=\"quality\" value=\"high\"><embed src=\"m.swf\"></object>",
         {"m.swf"}},
        {"<html><head><link rel=\"stylesheet\" href=\"s.css\"><script src=\"x.js\"></script>"
         "</head><body background=\"bg.jpg\"><video poster=\"v.jpg\"></video></body></html>",
         {"s.css", "x.js", "bg.jpg", "v.jpg"}},
        {"<a href=\" a.htm?x=1&amp;y=2 \">a</a><a href=\"\">empty</a>", {"a.htm?x=1&y=2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(page_targets(c.html), c.targets) << c.html;
}

TEST(PageTargets, InternalOnes) {
    // The pairs probe the scheme rule from both sides: a colon after "?" does not make a scheme,
    // while "HTTPS:" in capitals and "data:" do.
    const std::pair<const char*, bool> cases[] = {
        {"page.htm", true},
        {"sub/pic.gif", true},
        {"../up.htm", true},
        {"/top.htm", true},
        {"page.htm?a=b:c", true},
        {"http://x.org/a.htm", false},
        {"HTTPS://x.org/", false},
        {"mailto:me@x.org", false},
        {"javascript:void(0)", false},
        {"//cdn.x.org/a.js", false},
        {"#top", false},
        {"", false},
        {"<%=url%>", false},
        {"data:image/gif;base64,R0", false},
    };
    for (const auto& [target, internal] : cases) EXPECT_EQ(is_internal(target), internal) << target;
}

TEST(PageTargets, FileOfATarget) {
    struct Case {
        const char* target;
        const char* file;
    };
    // The page directory and the root differ, so "/c.htm" shows which of them was used. "../b.htm"
    // keeps its dots, as resolving them is left to the file system, and a target that is only a
    // query gives an empty name.
    const Case cases[] = {
        {"a.htm", "web/sub/a.htm"},
        {"a.htm#part", "web/sub/a.htm"},
        {"a.htm?x=1#part", "web/sub/a.htm"},
        {"../b.htm", "web/sub/../b.htm"},
        {"/c.htm", "web/c.htm"},
        {"my%20pic.gif", "web/sub/my pic.gif"},
        {"pics\\d.gif", "web/sub/pics/d.gif"},
        {"?only=query", ""},
        {"100%.htm", "web/sub/100%.htm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(target_file(c.target, "web/sub/", "web/"), c.file) << c.target;
    }
}

TEST(CheckPages, ReportsEachTargetThatNamesNoFile) {
    MemoryFileSystem fs;
    fs.add_file("web/index.htm",
                "<a href=\"ok.htm\">ok</a> <a href=\"gone.htm\">gone</a> <img src=\"pics/a.gif\">"
                "<img src=\"pics/none.gif\"> <a href=\"gone.htm\">again</a>"
                "<a href=\"http://example.org/x.htm\">out</a> <a href=\"pics/\">dir</a>");
    // Both links resolve: the fragment is cut from the first, and the second starts at the root
    // "web/", not at the server's or the file system's top.
    fs.add_file("web/ok.htm", "<a href=\"index.htm#top\">back</a><a href=\"/pics/a.gif\">up</a>");
    fs.add_file("web/pics/a.gif", "GIF89a");
    // Its target leads out of its own output directory and becomes "asp/../web/nothing.htm", which
    // is still checked and reported.
    fs.add_file("asp/form.asp", "<form><a href=\"../web/nothing.htm\">x</a></form>");
    const std::string list = "_html.txt";
    // Only the first page has a line number, so only its messages start with "_html.txt:12:". The
    // last page was never added to the file system.
    std::vector<CheckPage> pages = {{"web/index.htm", "web/", list, 12},
                                    {"web/ok.htm", "web/", "", 0},
                                    {"asp/form.asp", "asp/", "", 0},
                                    {"web/lost.htm", "web/", "", 0}};
    CollectingReporter reporter;
    const CheckResult r = check_pages(fs, pages, reporter);
    // Four pages are listed and one cannot be read, which leaves 3. The broken ones are gone.htm,
    // counted once though linked twice, pics/none.gif and ../web/nothing.htm.
    EXPECT_EQ(r.pages, 3);
    EXPECT_EQ(r.broken, 3);
    EXPECT_EQ(
        reporter.messages,
        (Strings{"_html.txt:12: web/index.htm: gone.htm does not resolve",
                 "_html.txt:12: web/index.htm: pics/none.gif does not resolve",
                 "asp/form.asp: ../web/nothing.htm does not resolve", "Cannot read web/lost.htm"}));
}

// A target is looked up beside its page, also two folders down: not in the folder above the
// page, nor in the site directory, where files of the same name stand.
TEST(CheckPages, ResolvesATargetBesideAPageTwoFoldersDeep) {
    MemoryFileSystem fs;
    fs.add_file("a/b/p.htm",
                "<a href=\"q.htm\">q</a> <a href=\"r.htm\">r</a> <img src=\"s.gif\">"
                "<a href=\"../up.htm\">up</a>");
    fs.add_file("a/b/q.htm", "q");
    fs.add_file("a/b/s.gif", "GIF89a");
    fs.add_file("a/up.htm", "up");
    // The decoys for r.htm would hide the broken link if the lookup strayed to "a/" or the site
    // directory; beside the page itself there is no r.htm.
    for (const char* decoy : {"r.htm", "a/r.htm", "s.gif", "a/s.gif"}) fs.add_file(decoy, "x");
    CollectingReporter reporter;
    const CheckResult r = check_pages(fs, {{"a/b/p.htm", "", "", 0}}, reporter);
    EXPECT_EQ(r.pages, 1);
    EXPECT_EQ(r.broken, 1);
    EXPECT_EQ(reporter.messages, Strings{"a/b/p.htm: r.htm does not resolve"});
}

TEST(CheckPages, TakesTheHtmlPagesTheBuildWrote) {
    MemoryFileSystem mem;
    mem.add_dir("asp");
    mem.add_dir("web/in");
    RecordingFileSystem fs(mem);
    // index.htm comes twice to show that a second write adds no second entry and does not move the
    // first.
    for (const char* f : {"index.htm", "_toc.txt", "asp/a.asp", "index.htm", "web/x.html",
                          "play.ram", "web/in/y.htm"}) {
        fs.write(f, f);
    }
    // Set before the write, so that this name must be missing from the record.
    mem.fail_writes_to("failed.htm");
    fs.write("failed.htm", "x");
    EXPECT_EQ(fs.written(), (Strings{"index.htm", "_toc.txt", "asp/a.asp", "web/x.html", "play.ram",
                                     "web/in/y.htm"}));
    // The empty directory is a prefix of every path and wins only for index.htm. "web/in/" is not
    // in the list, so y.htm belongs to "web/". The two files that are not HTML pages drop out.
    std::vector<CheckPage> pages = html_pages(fs.written(), {"", "asp/", "web/"});
    Strings got;
    for (const CheckPage& p : pages) got.push_back(p.path + " in '" + p.root + "'");
    EXPECT_EQ(got, (Strings{"index.htm in ''", "asp/a.asp in 'asp/'", "web/x.html in 'web/'",
                            "web/in/y.htm in 'web/'"}));
}

}  // namespace
}  // namespace lom
