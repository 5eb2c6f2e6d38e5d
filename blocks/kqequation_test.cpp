/*
 * Checks the equation block by reading one-line page lists and comparing the stored line with a
 * table put together from small builders. The builders follow the rows of the table, so each case
 * spells out which cells its terms add to the strip, numerator, rule and denominator rows. The
 * last test covers an equation without a close tag, where a message is expected as well.
 */
#include "blocks/kqequation.h"

#include <gtest/gtest.h>

#include <string>

#include "blocks/blocks_testing.h"

namespace lom {
namespace {

using testing::read_blocks;
using testing::ReadResult;
using Messages = std::vector<std::string>;

// The expected markup is written out apart from the handler's own constants, so a change to a tag,
// a quote or a line end there fails these tests until both agree.
const std::string kStart = "<table border=0 cellpadding=0 cellspacing=2><tr align=center>\r\n";
const std::string kBreak = "</tr><tr align=center>\r\n";
const std::string kEnd = "</tr></table>\r\n";
// Cells of the top strip carry no line end, unlike those of the other rows; the comparison is
// exact, so this counts.
const std::string kSpacer =
    "<td><img src=\"../images/zbar.gif\" width=\"1\" height=\"2\" border=\"0\" alt=\"\"></td>";
const std::string kOverline =
    "<td bgcolor=black><img src=\"../images/zbar.gif\" width=\"1\" height=\"2\" "
    "border=\"0\" alt=\"\"></td>";
const std::string kRule =
    "<td bgcolor=\"#000000\"><img src=\"../images/zbar.gif\" width=\"1\" height=\"1\" "
    "border=\"0\" alt=\"\"></td>\r\n";
const std::string kRoot =
    "<td rowspan=3 valign=top><img src=\"../images/equation/sqrt.gif\" width=10 "
    "height=40 alt=\"\"></td>\r\n";

std::string numerator(const std::string& t) {
    return "<td><font face=\"Verdana,geneva,Arial,Helvetica,sans-serif\" size=2>" + t +
           "</font></td>\r\n";
}
// Differs from numerator() in the quotes around the size, so the two cannot stand in for each
// other.
std::string denominator(const std::string& t) {
    return "<td><font face=\"Verdana,geneva,Arial,Helvetica,sans-serif\" size=\"2\">" + t +
           "</font></td>\r\n";
}
std::string tall(const std::string& t) {
    return "<td rowspan=\"3\"><font face=\"Verdana,geneva,Arial,Helvetica,sans-serif\" "
           "size=2>&nbsp;" +
           t + "&nbsp;</font></td>\r\n";
}
// Takes the four rows from top to bottom. The row breaks are there even when a row is empty, as
// the rule and bottom rows are in an equation without fractions.
std::string table(const std::string& top, const std::string& main, const std::string& rules,
                  const std::string& bottom) {
    return kStart + top + kBreak + main + kBreak + rules + kBreak + bottom + kEnd;
}

struct EquationCase {
    std::string line;
    std::string stored;
};

TEST(Kqequation, Terms) {
    // The backslashes are doubled for C++, so "1\\2" is the term 1\2. "sqrt|x" expects the bar
    // above x, while "x|sqrt" expects two plain spacers because nothing follows the root. "SQRT"
    // is plain text, as the word is matched in lower case only. An empty equation still gives the
    // bare table.
    const EquationCase cases[] = {
        {"<kqequation>1\\2</kqequation>", table(kSpacer, numerator("1"), kRule, denominator("2"))},
        {"<kqequation>sqrt|x</kqequation>", table(kSpacer + kOverline, kRoot + tall("x"), "", "")},
        {"<kqequation>x|sqrt</kqequation>", table(kSpacer + kSpacer, tall("x") + kRoot, "", "")},
        {"<kqequation>a\\b\\c</kqequation>",
         table(kSpacer, numerator("a"), kRule, denominator("b\\c"))},
        {"<kqequation>SQRT</kqequation>", table(kSpacer, tall("SQRT"), "", "")},
        {"<kqequation></kqequation>", table("", "", "", "")},
        {"<kqequation>( x )|[|]|{|}|(|)</kqequation>",
         table(kSpacer + kSpacer + kSpacer + kSpacer + kSpacer + kSpacer + kSpacer,
               tall("( x )") + tall("<img src=\"../images/equation/lbracket.gif\" alt=\"\">") +
                   tall("<img src=\"../images/equation/rbracket.gif\" alt=\"\">") +
                   tall("<img src=\"../images/equation/lcbracket.gif\" alt=\"\">") +
                   tall("<img src=\"../images/equation/rcbracket.gif\" alt=\"\">") +
                   tall("<img src=\"../images/equation/lparen.gif\" alt=\"\">") +
                   tall("<img src=\"../images/equation/rparen.gif\" alt=\"\">"),
               "", "")},
        {"<kqequation>1\\x|+|y\\2</kqequation>",
         table(kSpacer + kSpacer + kSpacer, numerator("1") + tall("+") + numerator("y"),
               kRule + kRule, denominator("x") + denominator("2"))},
        {"Area: <kqequation>a\\b</kqequation> m2 <b>",
         "Area: " + table(kSpacer, numerator("a"), kRule, denominator("b")) + " m2 <b>"},
        // Found by the dispatcher in another case, but not the exact tag: left as written.
        {"<kqEquation>1\\2</kqEquation>", "<kqEquation>1\\2</kqEquation>"},
    };
    for (const EquationCase& c : cases) {
        ReadResult r = read_blocks(c.line);
        EXPECT_EQ(r.lines, std::vector<std::string>{c.stored}) << c.line;
        EXPECT_EQ(r.messages, Messages{}) << c.line;
    }
}

// The text before the tag is lost and "1\2 after" remains. That "next" is stored as its own line
// shows that the handler does not read on in search of the close tag.
TEST(Kqequation, MissingCloseKeepsTheTextAfterTheTag) {
    ReadResult r = read_blocks("x\nbefore <kqequation>1\\2 after\nnext");
    EXPECT_EQ(r.lines, (std::vector<std::string>{"x", "1\\2 after", "next"}));
    EXPECT_EQ(r.messages, Messages{"_html.txt:2: Oops! Missing kqequation close!"});
}

}  // namespace
}  // namespace lom
