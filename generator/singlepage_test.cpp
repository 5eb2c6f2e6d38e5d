/*
 * Builds small sites and checks the bytes of "_singlehtml.txt" and, where it matters, the page
 * files beside it. Most tests go through single_build, which asks for the document alone. Two call
 * doit directly with a document already present, which makes one run refresh the document and then
 * write the pages. Every expected document starts with kStyle, since the style block is written
 * before the first page.
 */
#include "generator/singlepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expansion/macros.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using testing::crlf;
using testing::TestSite;

// Must match the style lines in writesinglepage byte for byte, the rule being one line there
// although it is split here.
const std::string kStyle = crlf(
    "<style>\n"
    ".sub99 {clear:both;margin:15px 0;padding:4px;color:white;background-color:black;"
    "width:100%;font-size:16px;font-weight:bold;}\n"
    "</style>\n");

// The option is put back after the run, so that a later doit on the same site would write pages
// again.
void single_build(TestSite& site) {
    site.st().options.single_page_mode = true;
    site.doit();
    site.st().options.single_page_mode = false;
}

// B publishes the document: it and the bar for C are left out, the bar for B is not.
TEST(SinglePage, LeavesOutThePublishingEntry) {
    TestSite site;
    site.add("_template.txt", "<p>frame</p>\n<!--BODY HERE-->\n");
    site.add("_html.txt",
             "@FILE = Chapter1\n@TITLE = A\na body\n\nmore a\n"
             "@FILE = SingleHtml\n@TITLE = The whole\npublished here\n"
             "@FILE = c.htm\n@TITLE = C\nc body\n");
    single_build(site);
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
    // The bar for page k + 1 is written after the body of page k. Page 1 therefore writes the bar
    // for SingleHtml, and page 2, skipped before its body, never gets to the bar for C. The name
    // is compared in lower case, so "SingleHtml" counts as the publishing entry.
    EXPECT_EQ(site.file("/site/_singlehtml.txt"),
              kStyle + crlf("a body\n\nmore a\n"
                            "<a name=\"pSingleHtml\"></a><div class=\"sub99\">The whole</div>\n"
                            "c body\n"));
    // Single-page mode leaves the page files unwritten, yet "_toc.txt" is still made.
    EXPECT_EQ(site.file("/site/Chapter1.htm"), "<missing>");
    EXPECT_EQ(site.reporter.status_, "3 files written");
    EXPECT_NE(site.file("/site/_toc.txt"), "<missing>");
}

// The bar takes the raw texts: the name as written, the title before user strings.
TEST(SinglePage, SeparatorsUseTheRawTexts) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    // The entry "bare" has no second line, so its title slot gives the end marker and the bar an
    // empty title. Chapter1 is a redirect: it keeps its bar, but "hidden" must not appear.
    site.add("_html.txt",
             "@@1 = One\n"
             "@FILE = first\n@TITLE = First\n\nfirst body\n"
             "@FILE = Chapter1\n@TITLE = Part @@1 <i>x</i>\n@REDIRECT|elsewhere.htm\nhidden\n"
             "@FILE = bare\n"
             "@FILE = last\n@TITLE = Last\nlast body\n");
    single_build(site);
    EXPECT_EQ(site.file("/site/_singlehtml.txt"),
              kStyle + crlf("first body\n"
                            "<a name=\"pChapter1\"></a><div class=\"sub99\">Part @@1 <i>x</i>"
                            "</div>\n"
                            "<a name=\"pbare\"></a><div class=\"sub99\"></div>\n"
                            "<a name=\"plast\"></a><div class=\"sub99\">Last</div>\n"
                            "last body\n"));
}

TEST(SinglePage, OnePageHasNoSeparator) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    // The first page has no bar of its own, and with a page total of 1 there is no next page to
    // write one for.
    site.add("_html.txt", "@FILE = a\n@TITLE = A\nonly\n");
    single_build(site);
    EXPECT_EQ(site.file("/site/_singlehtml.txt"), kStyle + crlf("only\n"));
}

TEST(SinglePage, NoPageEntriesWriteNoDocument) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "; empty\n");
    single_build(site);
    // With a page total of 0 the loop never opens the output, and writesinglepage returns before
    // it writes a file.
    EXPECT_EQ(site.file("/site/_singlehtml.txt"), "<missing>");
    EXPECT_EQ(site.reporter.status_, "0 files written");
}

// With the document present, "Do it!" rewrites it first, so the publishing page includes
// the fresh one (here raw, so that no macro touches it).
TEST(SinglePage, DoItRefreshesTheDocumentBeforeThePages) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt",
             "@FILE = a\n@TITLE = A\na body\n"
             "@FILE = singlehtml\n@TITLE = All\n@NAKED\n!++_singlehtml.txt\n");
    site.add("_singlehtml.txt", "stale\n");
    site.doit();
    const std::string doc =
        kStyle + crlf("a body\n<a name=\"psinglehtml\"></a><div class=\"sub99\">All</div>\n");
    // The first page's body is followed by the bar for the publishing entry, whose own body is
    // left out; otherwise the document would include itself.
    EXPECT_EQ(site.file("/site/_singlehtml.txt"), doc);
    EXPECT_EQ(site.file("/site/singlehtml.htm"), doc + "\r\n");
    EXPECT_EQ(site.file("/site/a.htm"), crlf("<!--BODY HERE-->\na body\n"));
}

// Sections stay open from page to page; their script closes the document instead of
// landing in the first page of the build that follows.
TEST(SinglePage, OpenSectionsEndInTheDocument) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = a\n@TITLE = A\nonly\n");
    site.add("_singlehtml.txt", "old\n");
    // Stands for a section left open by earlier work, as the page here opens none.
    site.st().macros.showhide_ids = "\"sec1\"";
    // A run state of its own collects the expected script in its page_out, without touching the
    // site's buffers. It is made before doit, while the ids are still as set above.
    RunState scratch;
    scratch.macros.showhide_ids = site.st().macros.showhide_ids;
    write_showhide_script(scratch.macros, scratch.pass);
    site.doit();
    EXPECT_EQ(site.file("/site/_singlehtml.txt"), kStyle + crlf("only\n") + scratch.pass.page_out);
    EXPECT_EQ(site.file("/site/a.htm"), crlf("<!--BODY HERE-->\nonly\n"));
}

TEST(SinglePage, UnwritableDocumentIsReported) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = a\n@TITLE = A\nonly\n");
    site.fs.fail_writes_to("/site/_singlehtml.txt");
    single_build(site);
    // Exactly one message is expected, and it gives the document's name without its directory.
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{"Cannot write _singlehtml.txt"});
}

}  // namespace
}  // namespace lom
