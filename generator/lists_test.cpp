/*
 * Runs whole builds on a TestSite and compares the bytes of the list files and of the pages that
 * hold lists. A test adds a template and a page list, calls doit, then reads back files and
 * messages; crlf turns the expected text into the CR LF form the generator writes. Two tests skip
 * the build: one fills the parsed records by hand and calls writetoc, the other feeds strings to
 * nest_sub_lists. The expectations also pin the order within a build: pages are written before the
 * lists, so a page's site map shows fragments from an earlier build.
 */
#include "generator/lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_site.h"

namespace lom {
namespace {

// Shared by the form in "_toc.txt" and the dropdown in a page. The script keeps the input kind in
// k: a mouse press sets 0, so a change opens the page at once; a key sets 1, so arrowing through
// the options opens nothing until Enter (key code 13).
const std::string kSelect =
    "<SELECT title=\"Go to page\" onmousedown=\"this.k=0\" "
    "onkeydown=\"this.k=1;if(event.keyCode==13)window.open(this.options[this.selectedIndex].value,'"
    "_top')\" "
    "onChange=\"if(!this.k)window.open(this.options[this.selectedIndex].value,'_top')\">";

using testing::crlf;
using testing::TestSite;

// Home, a noindex History and People; the template carries both placement markers.
void add_three_pages(TestSite& site) {
    // The list marker is in small letters here and in capitals in a later test, so both spellings
    // must be found.
    site.add("_template.txt",
             "<html>\n<!--DROPDOWN HERE-->\n<ul>\n<!--toc here-->\n</ul>\n<!--BODY HERE-->\n"
             "</html>\n");
    // History has no extension, so the parser appends ".htm" to it; the other two keep the one
    // they have.
    site.add("_html.txt",
             "@FILE = index.htm\n@TITLE = Home\nhome text\n"
             "@FILE = history\n@TITLE = History\n@NOINDEX\nold text\n"
             "@FILE = people.htm\n@TITLE = People\npeople text\n");
}

TEST(Lists, TocAndSitemapOfThreePages) {
    TestSite site;
    add_three_pages(site);
    site.doit();
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
    EXPECT_EQ(site.file("/site/_toc.txt"),
              crlf("??1[index|Home]\n??1[history|History]\n??1[people|People]\n"
                   "====================\n"
                   "!!9[index|Home]\n!!9[history|History]\n!!9[people|People]\n"
                   "====================\n"
                   "<LI><A HREF=\"index.htm\">Home</A></LI>\n"
                   "<LI><A HREF=\"history.htm\">History</A></LI>\n"
                   "<LI><A HREF=\"people.htm\">People</A></LI>\n"
                   "====================\n"
                   "<FORM name=\"selectone\">" +
                   kSelect +
                   "<OPTION value=\"\">Choose one ...\n"
                   "<option value=\"index.htm\">Home\n"
                   "<option value=\"history.htm\">History\n"
                   "<option value=\"people.htm\">People\n"
                   "</SELECT></FORM>\n"
                   "====================\n"
                   "<A HREF=\"index.htm\">Home</A>\n"
                   "<A HREF=\"history.htm\">History</A>\n"
                   "<A HREF=\"people.htm\">People</A>\n"));
    // A fragment starts inside the href value, which lets a reader put a directory in front of it.
    // The first page stands before the sub list, the others inside it, and noindex History is
    // gone.
    EXPECT_EQ(site.file("/site/_sitemap.txt"),
              crlf("index.htm\">Home</A></LI>\n<ul class=\"sub\">\n"
                   "people.htm\">People</A></LI>\n</ul>\n"));
}

TEST(Lists, DropdownMarksThePageBeingWrittenAndTocLeavesOutFirstAndNoindex) {
    TestSite site;
    add_three_pages(site);
    site.doit();
    const std::string select =
        "<table cellspacing=0 cellpadding=0 border=0><tr><FORM name=\"selectone\"><td>" + kSelect +
        "\n";
    // Noindex counts for the in-page list but not for the dropdown: History is an option there,
    // while the list skips it and the first entry, Home, leaving People alone.
    EXPECT_EQ(site.file("/site/people.htm"),
              crlf("<html>\n" + select +
                   "<option value=\"index.htm\">Home\n"
                   "<option value=\"history.htm\">History\n"
                   "<option value=\"people.htm\" selected>People\n"
                   "</SELECT></td></FORM></tr></table>\n"
                   "<ul>\n<li> <a href=\"people.htm\">People</a>\n</ul>\n"
                   "<!--BODY HERE-->\npeople text\n</html>\n"));
    // Only the "selected" mark moves; the in-page list is the same on each page, even on one that
    // it leaves out.
    EXPECT_EQ(site.file("/site/history.htm"),
              crlf("<html>\n" + select +
                   "<option value=\"index.htm\">Home\n"
                   "<option value=\"history.htm\" selected>History\n"
                   "<option value=\"people.htm\">People\n"
                   "</SELECT></td></FORM></tr></table>\n"
                   "<ul>\n<li> <a href=\"people.htm\">People</a>\n</ul>\n"
                   "<!--BODY HERE-->\nold text\n</html>\n"));
}

// The marker line itself stays behind, emptied, as a body line.
TEST(Lists, TocHereInABodyLine) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    // Page a is naked, so its file holds just its body. The list names b and c, which come later
    // in the page list, so all entries must be parsed before a is written.
    site.add("_html.txt",
             "@FILE = a\n@TITLE = A\n@NAKED\n<ol>\n<!--TOC HERE-->\n</ol>\n"
             "@FILE = b\n@TITLE = B\n@FILE = c\n@TITLE = C\n");
    site.doit();
    EXPECT_EQ(site.file("/site/a.htm"),
              crlf("<ol>\n<li> <a href=\"b.htm\">B</a>\n<li> <a href=\"c.htm\">C</a>\n\n</ol>\n"));
}

TEST(Lists, StyleTextHeadsTheToc) {
    TestSite site;
    RunState& st = site.st();
    // The same layout as a parse leaves: row 0 for the start page, the pages from row 1, and a
    // closing "Return to Start" row.
    st.site.records.resize(3);
    st.site.records[1].file = "a.htm";
    st.site.records[1].title = "A";
    st.site.records[2].file = "index.htm";
    st.site.records[2].title = "Return to Start";
    st.site.noindex = {0, 0, 0};
    // One page, so the closing row in slot 2 must not show up in any list.
    st.site.page_count = 1;
    st.site.style_text = crlf("<style>\n.x {}\n</style>\n");
    writetoc(st);
    EXPECT_EQ(site.file("/site/_toc.txt"),
              crlf("<style>\n.x {}\n</style>\n\n====================\n??1[a|A]\n"
                   "====================\n!!9[a|A]\n====================\n"
                   "<LI><A HREF=\"a.htm\">A</A></LI>\n====================\n"
                   "<FORM name=\"selectone\">" +
                   kSelect +
                   "<OPTION value=\"\">Choose one ...\n"
                   "<option value=\"a.htm\">A\n</SELECT></FORM>\n====================\n"
                   "<A HREF=\"a.htm\">A</A>\n"));
}

TEST(Lists, SitemapOfASiteWithoutPagesShowsTheStartPage) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    // A line starting with ";" is a comment, so the parse yields no page entry, just the start
    // rows.
    site.add("_html.txt", "; nothing yet\n");
    site.add("index.html", "old\n");
    site.doit();
    EXPECT_EQ(site.file("/site/_sitemap.txt"),
              crlf("index.html\">Return to Start</A></LI>\n<ul class=\"sub\">\n</ul>\n"));
    // The status counts no list files: "_sitemap.txt" was written, yet the number is 0.
    EXPECT_EQ(site.reporter.status_, "0 files written");
}

TEST(Lists, FirstPageIsInTheSitemapEvenWhenNoindex) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = a\n@TITLE = A\n@NOINDEX\n@FILE = b\n@TITLE = B\n@NOINDEX\n");
    site.doit();
    // The first page heads the map and is needed there; b is dropped, and the sub list is still
    // opened and closed around nothing.
    EXPECT_EQ(site.file("/site/_sitemap.txt"),
              crlf("a.htm\">A</A></LI>\n<ul class=\"sub\">\n</ul>\n"));
}

// Lists made from the entries read before the stop would stand for the whole site; a build
// that stops writes none (the lists of an earlier build stay, as the build's tests show).
TEST(Lists, ParseStoppedEarlyWritesNoLists) {
    // "@DIR1" never creates its directory, so a missing one stops the parse, once after two
    // entries were read and once before any.
    for (const char* pagelist : {"@FILE = a\n@TITLE = A\n@FILE = b\n@TITLE = B\n@DIR1 = /nowhere\n",
                                 "@DIR1 = /nowhere\n@FILE = a\n@TITLE = A\n"}) {
        TestSite site;
        site.add("_template.txt", "<!--BODY HERE-->\n");
        site.add("_html.txt", pagelist);
        site.doit();
        EXPECT_EQ(site.file("/site/_sitemap.txt"), "<missing>") << pagelist;
        EXPECT_EQ(site.file("/site/_toc.txt"), "<missing>") << pagelist;
        ASSERT_EQ(site.reporter.messages.size(), 1u) << pagelist;
    }
}

TEST(Lists, ListsUseTheLastPassExtension) {
    TestSite site;
    site.fs.add_dir("/asp");
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@ASP = /asp\n@FILE = a\n@TITLE = A\n@FILE = b.txt\n@TITLE = B\n");
    site.doit();
    // "a" takes the extension of the pass that parsed last, here ".asp", while "b.txt" already has
    // a known one and keeps it.
    EXPECT_EQ(site.file("/site/_sitemap.txt"),
              crlf("a.asp\">A</A></LI>\n<ul class=\"sub\">\nb.txt\">B</A></LI>\n</ul>\n"));
}

// The site map of a page: this site's and each group site's fragments of their last build;
// missing fragments are skipped, and the emptied marker line follows as an empty line.
TEST(Lists, SitemapHereJoinsTheGroupSites) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = map\n@TITLE = Map\n@NAKED\n<!--SiteMapHere-->\n");
    // Stands for an earlier build's output. The page must show this Home entry and not its own
    // Map, as the new fragments are written after it.
    site.add("_sitemap.txt", "index.htm\">Home</A></LI>\n<ul class=\"sub\">\n</ul>\n");
    // "press" and "news" give a fixed link without needing a fragments file; the empty line,
    // "missing" and the capitalised "Press" give nothing.
    site.add("_group.txt", "press\n\nsub\nnews\nmissing\nPress\n");
    site.add("sub/_sitemap.txt",
             "index.htm\">Sub home</A></LI>\n<ul class=\"sub\">\nx.htm\">X</A></LI>\n</ul>\n");
    site.doit();
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
    // Items follow the group file's order, and links from the sub site get "sub/" in front.
    EXPECT_EQ(site.file("/site/map.htm"),
              crlf("<ul class=\"sitemap\">\n"
                   "<li><a href=\"index.htm\">Home</A>\n<ul class=\"sub\">\n</ul></LI>\n"
                   "<li><a href=\"press\">Click for NEWS section</a>\n"
                   "<li><a href=\"sub/index.htm\">Sub home</A>\n<ul class=\"sub\">\n"
                   "<li><a href=\"sub/x.htm\">X</A></LI>\n</ul></LI>\n"
                   "<li><a href=\"news\">Click for NEWS section</a>\n"
                   "\n</ul>\n\n"));
}

// A sub list belongs inside the item before it; lines that are not that pattern stay.
TEST(Lists, SubListsMoveIntoTheirItem) {
    // In the two-level case b's end tag moves behind the inner "</ul>" and a's behind the outer
    // "</UL>", so each level must remember its own item. The moved tag is written "</LI>" even
    // where the item had "</li>".
    const struct {
        const char* lines;
        const char* nested;
    } cases[] = {
        {"a\">A</A></LI>\n<ul class=\"sub\">\nb\">B</A></LI>\n</ul>\n",
         "a\">A</A>\n<ul class=\"sub\">\nb\">B</A></LI>\n</ul></LI>\n"},
        // Two levels, letter case of the tags kept.
        {"a</a></li>\n<UL>\nb</A></LI>\n<ul>\nc</A></LI>\n</ul>\n</UL>\n",
         "a</a>\n<UL>\nb</A>\n<ul>\nc</A></LI>\n</ul></LI>\n</UL></LI>\n"},
        // A list after a line that is no closed item, a lone end tag, no last line end.
        {"<li>x\n<ul>\n</ul>\n</ul>\n<ulx>", "<li>x\n<ul>\n</ul>\n</ul>\n<ulx>"},
        {"<ul>\n</ul>", "<ul>\n</ul>"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string lines = crlf(c.lines);
        EXPECT_EQ(nest_sub_lists(lines), crlf(c.nested)) << c.lines;
    }
}

TEST(Lists, SitemapHereOnAFirstBuildHasAnEmptyList) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = map\n@TITLE = Map\n@NAKED\n<!--SITEMAPHERE-->\n");
    site.doit();
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
    // No fragments file exists yet when the page is written, which is no error: the list is just
    // left without items.
    EXPECT_EQ(site.file("/site/map.htm"), crlf("<ul class=\"sitemap\">\n\n</ul>\n\n"));
}

TEST(Lists, UnwritableListIsReported) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = a\n@TITLE = A\n");
    site.fs.fail_writes_to("/site/_toc.txt");
    site.doit();
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{"Cannot write _toc.txt"});
    // A failed "_toc.txt" must not keep the second list from being written.
    EXPECT_NE(site.file("/site/_sitemap.txt"), "<missing>");
}

TEST(Lists, ComeAfterThePagesInFilesAndMessagesHoweverThePagesAreWritten) {
    // One page is written in line, six through the page writers; with and without a page of a
    // list's name.
    struct Case {
        int pages;
        bool page_named_as_list;
    } cases[] = {{1, false}, {6, false}, {6, true}};
    for (const Case& c : cases) {
        TestSite site;
        site.add("_template.txt", "<!--BODY HERE-->\n");
        std::string list;
        for (int k = 1; k <= c.pages; ++k) {
            list += "@FILE = p" + std::to_string(k) + "\n@TITLE = P" + std::to_string(k) + "\n";
        }
        // The last page again, told of after the pages, and a page that cannot be written.
        const std::string last = "p" + std::to_string(c.pages);
        list += "@FILE = " + last + "\n@TITLE = Again\n@FILE = bad\n@TITLE = B\n";
        // A page that the list replaces.
        if (c.page_named_as_list) list += "@FILE = _sitemap.txt\n@TITLE = S\n";
        site.add("_html.txt", list);
        site.fs.fail_writes_to("/site/bad.htm");
        site.fs.fail_writes_to("/site/_toc.txt");
        site.doit();
        const auto at = [](int line) { return "_html.txt:" + std::to_string(line); };
        const std::vector<std::string> want = {
            at(2 * c.pages + 3) + ": Cannot write the page file bad.htm: No space left on device",
            at(2 * c.pages + 1) + ": The page file " + last + ".htm is also written by " +
                at(2 * c.pages - 1) + ": this later page replaces it",
            "Cannot write _toc.txt",
        };
        EXPECT_EQ(site.reporter.messages, want) << c.pages << c.page_named_as_list;
        // Twelve characters are enough to tell the list, which starts with the first page, from
        // the page that has the same file name; the list has to win.
        EXPECT_EQ(site.file("/site/_sitemap.txt").substr(0, 12), "p1.htm\">P1</")
            << c.pages << c.page_named_as_list;
    }
}

}  // namespace
}  // namespace lom
