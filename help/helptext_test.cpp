/*
 * Guards the help tables against lost, doubled or shuffled lines and checks how help_text joins
 * them. kSubjects repeats each page as a list of short texts, one for each entry, and the first
 * test compares the two lists place by place. The others check which entries are headings or span
 * lines, the line breaks of the joined text, and that the examples name no web or mail address
 * other than example.com.
 */
#include "help/helptext.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace lom {
namespace {

// One row per help line, in order: the notation the line must name (an empty row: the line
// is empty), so a dropped, doubled or misplaced line fails at its number.
struct PageSubjects {
    std::string_view title;
    // Each text may stand anywhere in its help line and must match in case, so the wording around
    // it can change without a failure.
    std::vector<std::string_view> lines;
};

// Some texts end in a blank on purpose. "@XOFY_X " does not occur in the line for "@XOFY_X-", nor
// "@THIS " in the one for "@THISSTRIP", so neighbours that change places are noticed. The full
// "@thisdir" text also checks its backslashes.
const PageSubjects kSubjects[] = {
    {"At's",
     {"@printclose",
      "@@stop",
      "@@start",
      "@@EOY",
      "@font",
      "@vfont",
      "@TODAY",
      "@YEAR",
      "@DATETIME",
      "@VAR1",
      "@VAR2",
      "_template.txt",
      "template",
      "@XOFY_X ",
      "@XOFY_Y ",
      "@XOFY_X-",
      "@XOFY_Y-",
      "@htmasp and @asphtm",
      "",
      "@NOINDEX",
      "@root",
      "@thisdir = name of the site directory (for c:\\temp\\frog it gives frog)",
      "@FILE",
      "@THIS ",
      "@THISSTRIP",
      "@PREV ",
      "@NEXT ",
      "@PREVTITLE",
      "@NEXTTITLE",
      "@PREVNO",
      "@NEXTNO",
      "@TITLE",
      "@THISTITLE",
      "@STRIPTITLE",
      "@QTITLE",
      "@KEYWORDS",
      "@PF"}},
    {"Bangs",
     {"!!FLV[server_abbr|filename|width|height]",
      "!!POP[short_alias|url|width|height|{parms|full}]", "|400|400]", "|400|400|full]",
      "!!pop[dog.htm]", "!!swap[alias|file.htm|img1.gif|img2.gif|width|height|alt]",
      "    This swaps two images with mouseover and mouseoff", "!!flash[dir/file.swf|width|height]",
      "!!showhide[sh2|More info...]", "!!mailto[", "!]"}},
    {"_html.txt TOP MATTER",
     {"@file = ",
      "@title = ",
      "@description = ",
      "@keywords = ",
      "@ID = ",
      "??1[ID:indexdog|START]",
      "@GROUP = ",
      "0_1_3*",
      "",
      "@NAKED",
      "@TIGHTPRINT",
      "@NOTEMPLATE",
      "@TIGHTNOTEMPLATE",
      "@NOBODYTEMPLATE",
      "@REDIRECT|",
      "@REDIRECT2|",
      "@DIR1 = ",
      "@ASP = ",
      "@HTM = ",
      "ASP:, HTM:, DIR1:",
      "=1=ASP:",
      "@@1",
      "!!1 = ",
      "!!1[var1|var2|var3]",
      "{{ and }}",
      "{}",
      "??1[index or ID:File|START]",
      "??1 = yes|no",
      "?!1[GroupName|File or ID:File|talktalk]",
      "?!1 = both|grouponly|no",
      "[[1 = before stuff|after stuff",
      "[[1\r\n",
      "<> ",
      "~~ "}},
    {"Misc",
     {"@SENDEMAIL:subject|from|to|message",
      "fields",
      "@SSENDEMAIL",
      "",
      "@FORMREAD:",
      "@OPENDB:",
      "@DBINSERT:",
      "@DBUPDATE:",
      "@KILLRECORD:",
      "@FIXQUOTES:",
      "@SHOWDB:",
      "",
      "=1=",
      "=2=",
      "=5=",
      "=8=",
      "=9=",
      "",
      "<KQ... stuff",
      "kqequation",
      "kqplaywright",
      "kqquiz1",
      "kqsidebar",
      "class:",
      "kqtable1",
      "",
      "++filename",
      "++filename as the first template line",
      "!++filename",
      "",
      "_group.txt",
      "_singlehtml.txt",
      "++_singlehtml.txt",
      "",
      "_alt.txt = file|alt|credit|caption",
      "lom_editpad.txt",
      "",
      "<!--TOC HERE-->",
      "<!--SITEMAPHERE-->",
      "<!--DROPDOWN HERE-->",
      "",
      "!!1 = ",
      "++images/_banglist.txt",
      "++images/_pichtml.txt"}},
};

TEST(HelpText, EveryLineNamesItsSubjectInOrder) {
    for (int n = 1; n <= kHelpPages; ++n) {
        const PageSubjects& want = kSubjects[n - 1];
        const HelpPage& page = help_page(n);
        EXPECT_EQ(page.title, want.title) << "page " << n;
        // Stops the test when the counts differ, since the loop below uses one index for both
        // lists and would run past the shorter one.
        ASSERT_EQ(page.lines.size(), want.lines.size()) << "page " << n;
        for (std::size_t i = 0; i < want.lines.size(); ++i) {
            const std::string_view line = page.lines[i].text;
            // An empty text needs a test of its own: find would report it at position 0 of
            // whatever line stands there, and a filled line would pass.
            if (want.lines[i].empty()) {
                EXPECT_EQ(line, "") << "page " << n << " line " << i + 1;
            } else {
                EXPECT_NE(line.find(want.lines[i]), std::string_view::npos)
                    << "page " << n << " line " << i + 1 << ": " << line;
            }
        }
    }
}

TEST(HelpText, OnlyTheFourthPageHasAHeadingAndOnlyTheBlockExampleSpansLines) {
    for (int n = 1; n <= kHelpPages; ++n) {
        const HelpPage& page = help_page(n);
        for (std::size_t i = 0; i < page.lines.size(); ++i) {
            const HelpLine& line = page.lines[i];
            // True for just one entry, lines[31] of page 3. Comparing it with what was found makes
            // the test fail both when the example loses its line breaks and when another entry
            // gains some.
            const bool block_example = n == 3 && i + 1 == 32;
            EXPECT_EQ(line.text.find('\n') != std::string_view::npos, block_example)
                << "page " << n << " line " << i + 1 << ": " << line.text;
            EXPECT_EQ(line.heading, n == 4 && i + 1 == 19) << "page " << n << " line " << i + 1;
        }
    }
}

TEST(HelpText, PageTextEndsEveryLineAndPutsAnEmptyLineBeforeTheHeading) {
    const std::string text = help_text(help_page(4));
    // The first CR LF ends the "=9=" line, the second is the empty entry, and the third is the one
    // addhead puts before the heading.
    EXPECT_NE(text.find("=9= = last page only\r\n\r\n\r\n<KQ... stuff\r\n<kqequation>"),
              std::string::npos);
    const std::string last = "++images/_pichtml.txt = the picture sizer's image tags\r\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    // "@printclose =" has 13 characters, so the page must begin with its first entry and no line
    // break before it.
    EXPECT_EQ(help_text(help_page(1)).substr(0, 13), "@printclose =");
}

TEST(HelpText, ExamplesNameNoRealHostOrAddress) {
    for (int n = 1; n <= kHelpPages; ++n) {
        for (const HelpLine& line : help_page(n).lines) {
            const std::string_view t = line.text;
            EXPECT_EQ(t.find("http"), std::string_view::npos) << t;
            EXPECT_EQ(t.find("www."), std::string_view::npos) << t;
            // Visits each "@" of the line, going on one place behind the last hit so that "@@1" is
            // seen as two. The cast is needed because isalnum is not defined for negative char
            // values.
            for (std::size_t at = t.find('@'); at != std::string_view::npos;
                 at = t.find('@', at + 1)) {
                // An address has a name before its "@"; notation such as "@@1" does not.
                if (at == 0 || !std::isalnum(static_cast<unsigned char>(t[at - 1]))) continue;
                // "@example.com" has 12 characters, so the "!" at the end of the second mailto
                // example is left out of the comparison.
                EXPECT_EQ(t.substr(at, 12), "@example.com") << t;
            }
        }
    }
}

}  // namespace
}  // namespace lom
