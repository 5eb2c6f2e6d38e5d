/*
 * Checks the page-list table block by comparing its stored line with the full expected markup. The
 * first tests cover the whole output for both type sizes; after that a helper cuts out just the
 * rows, so that cell prefixes and option lines can be tested in a compact list. The remaining
 * tests deal with the style block: how many column rules it has, and whether it stays in the page
 * or moves to the collected style text. The last one covers a table that was never closed.
 */
#include "blocks/kqtable.h"

#include <gtest/gtest.h>

#include <string>

#include "blocks/blocks_testing.h"

namespace lom {
namespace {

using testing::read_blocks;
using testing::ReadResult;
using Messages = std::vector<std::string>;

// The fixed rules that stand between the font rule and the column rules. They are the same for
// every class apart from the name.
const std::string kHead =
    "   .kqtable th {border:1px black solid;background-color:#eee;font-weight:bold;"
    "text-align:center;vertical-align: top;}\r\n"
    "   .kqtable td {border:1px black solid;padding:2px 4px;vertical-align: top;}\r\n";

// The two spaces before the class of the coloured cell are part of the expected text: the style
// attribute ends with a space and the class attribute begins with one.
TEST(Kqtable, HeaderRowAndColourPrefix) {
    ReadResult r = read_blocks("<kqtable>\nh:Name\tColour\nsky\t##3366ffblue\n</kqtable>");
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0],
              "<style>\r\n"
              "   .kqtable {border-collapse:collapse;font:9pt/11pt arial,sans-serif;}\r\n" +
                  kHead +
                  "   .kqtable td.r1 {padding:2px 4px;text-align:left;}\r\n"
                  "   .kqtable td.r2 {padding:2px 4px;text-align:left;}\r\n"
                  "</style>\r\n"
                  "<table class=\"kqtable\">\r\n"
                  "<tr><th class=\"r1\">Name</th><th class=\"r2\">Colour</th></tr>\r\n"
                  "<tr><td class=\"r1\">sky</td><td style=\"background-color:#3366ff;\"  "
                  "class=\"r2\">blue</td></tr>\r\n"
                  "</table>\r\n");
    // The table line isn't verbatim, so its cell text is still open to the usual expansion.
    EXPECT_FALSE(r.verbatim[0]);
    EXPECT_EQ(r.style_text, "");
    EXPECT_EQ(r.messages, Messages{});
}

// The digit in the tag changes both the class name and the font size; the rows are built in the
// same way.
TEST(Kqtable, LargerTypeTable) {
    ReadResult r = read_blocks("<kqtable1>\nx\n</kqtable1>");
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].starts_with(
        "<style>\r\n   .kqtable1 {border-collapse:collapse;font:10pt/12pt arial,sans-serif;}"))
        << r.lines[0];
    EXPECT_TRUE(
        r.lines[0].ends_with("</style>\r\n<table class=\"kqtable1\">\r\n"
                             "<tr><td class=\"r1\">x</td></tr>\r\n</table>\r\n"));
}

/// The rows text of a "<kqtable>" block with the given lines (the block's first stored line).
std::string rows_of(const std::string& block) {
    ReadResult r = read_blocks("<kqtable>\n" + block + "\n</kqtable>");
    // Returns text that no expected row string matches, so a block that failed can't pass by
    // accident.
    if (r.lines.empty() || !r.messages.empty()) return "<no table>";
    const std::string& s = r.lines[0];
    const std::size_t open = s.find("<table");
    // Skips the style block by looking for the table tag, then steps over the three characters
    // that end that tag's line.
    const std::size_t start = s.find(">\r\n", open) + 3;
    return s.substr(start, s.rfind("</table>") - start);
}

// The block omits the opening and closing tags, which rows_of() puts around it.
struct RowCase {
    std::string block;
    std::string rows;
};

// An empty field becomes a non-breaking space, while a field of blanks is trimmed to nothing, and
// a line without any text gives a lone row end. Prefixes may follow each other: spans appear in
// the order written, and of two colours the last one wins. In "++3" the digits belong to the span,
// so the cell is empty. "COLS:3" is a row because that option is matched in lower case only. A
// closing tag is recognised by its beginning, so the last three cases stop there and "b" isn't
// part of the table.
TEST(Kqtable, RowsAndCellPrefixes) {
    const RowCase cases[] = {
        {"a\t\tb",
         "<tr><td class=\"r1\">a</td><td class=\"r2\">&nbsp;</td><td class=\"r3\">b</td>"
         "</tr>\r\n"},
        {"a\t   ", "<tr><td class=\"r1\">a</td><td class=\"r2\"></td></tr>\r\n"},
        {"  a  ", "<tr><td class=\"r1\">a</td></tr>\r\n"},
        {"", "</tr>\r\n"},
        {"++3", "<tr><td colspan=3 class=\"r1\"></td></tr>\r\n"},
        {"^^2++3x", "<tr><td rowspan=2 colspan=3 class=\"r1\">x</td></tr>\r\n"},
        {"++3^^2x", "<tr><td colspan=3 rowspan=2 class=\"r1\">x</td></tr>\r\n"},
        {"##ff0000##00ff00x",
         "<tr><td style=\"background-color:#00ff00;\"  class=\"r1\">x</td></tr>\r\n"},
        {"a\t{{big}}text", "<tr><td class=\"r1\">a</td><td class=\"big\">text</td></tr>\r\n"},
        {"{{c}}++2##123456  x  ",
         "<tr><td colspan=2 style=\"background-color:#123456;\"  class=\"c\">x</td></tr>\r\n"},
        // Without its "}}" the "{{" is cell text.
        {"{{big text", "<tr><td class=\"r1\">{{big text</td></tr>\r\n"},
        {"^^", "<tr><td rowspan= class=\"r1\"></td></tr>\r\n"},
        {"h:a\tb", "<tr><th class=\"r1\">a</th><th class=\"r2\">b</th></tr>\r\n"},
        {"@@1 = x", "<tr><td class=\"r1\">@@1 = x</td></tr>\r\n"},
        {"cols:3\nx", "<tr><td class=\"r1\">x</td></tr>\r\n"},
        {"COLS:3", "<tr><td class=\"r1\">COLS:3</td></tr>\r\n"},
        {"x\nclass:y\nwidth:5",
         "<tr><td class=\"r1\">x</td></tr>\r\n<tr><td class=\"r1\">class:y</td></tr>\r\n"
         "<tr><td class=\"r1\">width:5</td></tr>\r\n"},
        {"a\nh:</kqtable>\nb", "<tr><td class=\"r1\">a</td></tr>\r\n"},
        {"a\n</kqtable1>\nb", "<tr><td class=\"r1\">a</td></tr>\r\n"},
        {"a\n</kqtablewhatever\nb", "<tr><td class=\"r1\">a</td></tr>\r\n"},
    };
    for (const RowCase& c : cases) EXPECT_EQ(rows_of(c.block), c.rows) << c.block;
}

// The longest row is the middle one. Its last cell has index 2, which gives three column rules,
// and the style end directly after r3 shows that there is no fourth.
TEST(Kqtable, ColumnStyleLinesFollowTheLongestRow) {
    ReadResult r = read_blocks("<kqtable>\na\na\tb\tc\na\tb\n</kqtable>");
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_NE(r.lines[0].find("   .kqtable td.r3 {padding:2px 4px;text-align:left;}\r\n"
                              "</style>"),
              std::string::npos)
        << r.lines[0];
}

// The option name is accepted in capitals and the blanks around its value are removed.
TEST(Kqtable, WidthLine) {
    ReadResult r = read_blocks("<kqtable>\nWIDTH:  80%  \nx\n</kqtable>");
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_NE(r.lines[0].find("</style>\r\n<table class=\"kqtable\" width=\"80%\">\r\n<tr>"),
              std::string::npos)
        << r.lines[0];
}

// With a class of its own the table is stored without styles. Two tables of the same class add
// their styles twice, since repeated blocks aren't merged.
TEST(Kqtable, OwnClassSendsStylesToTheCollectedText) {
    const std::string styles =
        "<style>\r\n"
        "   .mine {border-collapse:collapse;font:9pt/11pt arial,sans-serif;}\r\n"
        "   .mine th {border:1px black solid;background-color:#eee;font-weight:bold;"
        "text-align:center;vertical-align: top;}\r\n"
        "   .mine td {border:1px black solid;padding:2px 4px;vertical-align: top;}\r\n"
        "   .mine td.r1 {padding:2px 4px;text-align:left;}\r\n"
        "</style>\r\n";
    ReadResult r =
        read_blocks("<kqtable>\nClass: mine \nx\n</kqtable>\n<kqtable>\nclass:mine\ny\n</kqtable>");
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0],
              "<table class=\"mine\">\r\n<tr><td class=\"r1\">x</td></tr>\r\n"
              "</table>\r\n");
    EXPECT_EQ(r.style_text, styles + styles);
}

// The name only has to begin with "kqtable" for the styles to stay in front of the table.
TEST(Kqtable, ClassOfTheKqtableFamilyKeepsStylesInThePage) {
    ReadResult r = read_blocks("<kqtable>\nclass:kqtable-wide\nx\n</kqtable>");
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].starts_with("<style>\r\n   .kqtable-wide {")) << r.lines[0];
    EXPECT_NE(r.lines[0].find("<table class=\"kqtable-wide\">"), std::string::npos);
    EXPECT_EQ(r.style_text, "");
}

TEST(Kqtable, AtLineEndsTheBlockWithoutOutput) {
    ReadResult r = read_blocks("<kqtable>\nclass:mine\na\tb\n@FILE = next\nafter");
    EXPECT_EQ(r.lines, (std::vector<std::string>{"@FILE = next", "after"}));
    EXPECT_EQ(r.messages, Messages{"_html.txt:4: @FILE = next\r\nForgot to close your kqtable!"});
    EXPECT_EQ(r.style_text, "");
}

}  // namespace
}  // namespace lom
