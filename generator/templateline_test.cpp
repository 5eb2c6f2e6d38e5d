/*
 * Tests template lines mostly through whole builds: a template and a page list go into a
 * `TestSite`, `doit` runs, and the page files are compared with the expected text. `pages_with`
 * shortens this for the table of position marks, while the test of plain lines calls the function
 * directly.
 */
#include "generator/templateline.h"

#include <gtest/gtest.h>

#include "generator/runstate.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using testing::crlf;
using testing::TestSite;

/// Builds a site of `pages` pages whose template bottom is the given line, and returns on
/// which pages (1-based, as digits) the line was written, and how.
std::string pages_with(std::string_view line, int pages) {
    // The line under test follows the body marker, so whatever a page holds after the marker came
    // from that line.
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n" + std::string(line) + "\n");
    std::string list;
    for (int i = 1; i <= pages; ++i) list += "@FILE = p" + std::to_string(i) + "\n@TITLE = P\n";
    site.add("_html.txt", list);
    site.doit();
    std::string out;
    for (int i = 1; i <= pages; ++i) {
        std::string page = site.file("/site/p" + std::to_string(i) + ".htm");
        // `substr` throws when the page is shorter than the marker line, so a page that was not
        // written fails the test and is not taken for an empty one.
        std::string rest = page.substr(std::string("<!--BODY HERE-->\r\n").size());
        // The last two characters are the CR LF: "x" on page 2 of 3 gives "2:x ".
        if (!rest.empty()) out += std::to_string(i) + ":" + rest.substr(0, rest.size() - 2) + " ";
    }
    return out;
}

// Besides the five marks, the cases hold that an unknown mark such as "=3=" stays in the text,
// that a mark with nothing behind it writes no line, and that a line of spaces is kept.
TEST(PositionMarks, SelectPagesByPosition) {
    struct Case {
        std::string_view line;
        int pages;
        std::string_view want;
    } cases[] = {
        {"=1=<p>Welcome</p>", 3, "1:<p>Welcome</p> "},
        {"=9=<p>The end</p>", 3, "3:<p>The end</p> "},
        {"=5=x", 3, "2:x "},
        {"=8=x", 3, "1:x 2:x "},
        {"=2=x", 3, "2:x 3:x "},
        {"=5=x", 1, ""},
        {"=1=x", 1, "1:x "},
        {"=9=x", 1, "1:x "},
        {"=2=x", 1, ""},
        {"=8=x", 1, ""},
        {"=3=x", 2, "1:=3=x 2:=3=x "},
        {"=1=", 2, ""},
        {"ASP:=1=x", 2, ""},
        {"=1=DIR1:x", 2, "1:x "},
        {"dir1:<b>x</b>", 1, "1:<b>x</b> "},
        {"ASP:<% x %>", 1, ""},
        {"", 1, ""},
        {"   ", 1, "1:    "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pages_with(c.line, c.pages), c.want) << c.line << " on " << c.pages;
    }
}

TEST(TemplateLine, PlainLinesAreTheOnesNoStepChanges) {
    EXPECT_TRUE(template_line_is_plain("<p class=\"foot\">&copy; Maple Street</p>"));
    EXPECT_TRUE(template_line_is_plain("<meta name=\"author\" content=\"me\">"));
    // Each of these is changed, dropped or replaced by some step; the empty line counts too, as
    // nothing is written for it.
    for (std::string_view line : {"=1=<p>Welcome</p>", "=9=x", "<meta NAME=\"keywords\" x>",
                                  "<META NAME=\"DESCRIPTION\" x>", "<!--dropdown here-->",
                                  "<!--TOC HERE-->", "ASP:x", "<p>@TITLE</p>", ""}) {
        EXPECT_FALSE(template_line_is_plain(line)) << line;
    }
}

// The "@ASP" directory adds a second pass. Its page gets the "HTM:" line as well as the "ASP:"
// one, and only the first pass keeps "DIR1:".
TEST(TemplateLine, PassMarksInTheAspPass) {
    TestSite site;
    site.add("_template.txt",
             "ASP:<% Response.Buffer = True %>\nHTM:h\nDIR1:d\n<!--BODY HERE-->\n");
    site.add("_html.txt", "@ASP = out\n@FILE = a\n@TITLE = A\n");
    site.doit();
    EXPECT_EQ(site.file("/site/a.htm"), crlf("d\n<!--BODY HERE-->\n"));
    EXPECT_EQ(site.file("/site/out/a.asp"),
              crlf("<% Response.Buffer = True %>\nh\n<!--BODY HERE-->\n"));
}

// Page a is the first page, yet its "=2=" line is written: the page's own description replaces the
// whole line, mark included, before marks are applied. Page b has no values of its own and keeps
// the template's, less the mark.
TEST(TemplateLine, MetaLinesTakeThePageKeywordsAndDescription) {
    TestSite site;
    site.add("_template.txt",
             "<meta name=\"KEYWORDS\" content=\"site\">\n"
             "=2=<META NAME=\"description\" CONTENT=\"site\">\n<!--BODY HERE-->\n");
    site.add("_html.txt",
             "@FILE = a\n@TITLE = A\n@KEYWORDS = one, two\n@DESCRIPTION = About a\n"
             "@FILE = b\n@TITLE = B\n");
    site.doit();
    EXPECT_EQ(site.file("/site/a.htm"),
              crlf("<meta NAME=\"keywords\" CONTENT=\"one, two\">\n"
                   "<meta NAME=\"description\" CONTENT=\"About a\">\n<!--BODY HERE-->\n\n"));
    EXPECT_EQ(site.file("/site/b.htm"),
              crlf("<meta name=\"KEYWORDS\" content=\"site\">\n"
                   "<META NAME=\"description\" CONTENT=\"site\">\n<!--BODY HERE-->\n"));
}

TEST(TemplateLine, TemplateLinesAreExpanded) {
    TestSite site;
    site.add("_template.txt", "<title>@TITLE</title>\n<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = a\n@TITLE = A & B\n");
    site.doit();
    EXPECT_EQ(site.file("/site/a.htm"), crlf("<title>A & B</title>\n<!--BODY HERE-->\n"));
}

}  // namespace
}  // namespace lom
