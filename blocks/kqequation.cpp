/*
 * Sets a one-line equation as an HTML table of four rows: a thin strip on top, the numerators, the
 * fraction rules and the denominators. The terms are walked once, and each adds cells to separate
 * strings for the rows, which are joined at the end. Terms that are not fractions span the lower
 * three rows, so they add nothing to the rule and denominator rows.
 */
#include "blocks/kqequation.h"

#include <string_view>

#include "base/text.h"
#include "blocks/handler.h"

namespace lom {

namespace {

constexpr std::string_view kOpen = "<kqequation>";
constexpr std::string_view kClose = "</kqequation>";

constexpr std::string_view kTableStart =
    "<table border=0 cellpadding=0 cellspacing=2><tr align=center>\r\n";
constexpr std::string_view kNumeratorOpen =
    "<td><font face=\"Verdana,geneva,Arial,Helvetica,sans-serif\" size=2>";
constexpr std::string_view kCellClose = "</font></td>\r\n";
// The rowspan of 3 covers the numerator, rule and denominator rows. It must match the number of
// rows below the top strip, or the fractions slip out of their columns.
constexpr std::string_view kTallOpen =
    "<td rowspan=\"3\"><font face=\"Verdana,geneva,Arial,Helvetica,sans-serif\" size=2>&nbsp;";
constexpr std::string_view kTallClose = "&nbsp;</font></td>\r\n";
constexpr std::string_view kRowBreak = "</tr><tr align=center>\r\n";
constexpr std::string_view kRuleCell =
    "<td bgcolor=\"#000000\"><img src=\"../images/zbar.gif\" width=\"1\" height=\"1\" "
    "border=\"0\" alt=\"\"></td>\r\n";
constexpr std::string_view kDenominatorOpen =
    "<td><font face=\"Verdana,geneva,Arial,Helvetica,sans-serif\" size=\"2\">";
constexpr std::string_view kTableEnd = "</tr></table>\r\n";
constexpr std::string_view kSpacerCell =
    "<td><img src=\"../images/zbar.gif\" width=\"1\" height=\"2\" border=\"0\" alt=\"\"></td>";
// Stands in the top strip in place of a spacer and draws the bar of a root over the term that
// follows "sqrt".
constexpr std::string_view kOverlineCell =
    "<td bgcolor=black><img src=\"../images/zbar.gif\" width=\"1\" height=\"2\" "
    "border=\"0\" alt=\"\"></td>";
constexpr std::string_view kRootCell =
    "<td rowspan=3 valign=top><img src=\"../images/equation/sqrt.gif\" width=10 "
    "height=40 alt=\"\"></td>\r\n";

struct Bracket {
    std::string_view term, image;
};
constexpr Bracket kBrackets[] = {{"[", "lbracket"}, {"]", "rbracket"},  {"(", "lparen"},
                                 {")", "rparen"},   {"{", "lcbracket"}, {"}", "rcbracket"}};

// For "1\x|+|y\2" the top row gets three spacers, the main row 1, + and y, the rule row two rules,
// and the last row x and 2.
std::string equation_table(std::string_view terms) {
    std::string top, main, bottom;
    int fractions = 0;
    bool overline = false;
    std::vector<std::string_view> list;
    if (!terms.empty()) list = split(terms, '|');
    for (std::string_view term : list) {
        top += overline ? kOverlineCell : kSpacerCell;
        // The flag lasts for one term only, so in "sqrt|x|y" the bar covers x but not y. A "sqrt"
        // at the end draws no bar.
        overline = false;
        // The first backslash divides the term: "a\b\c" is a over "b\c". This test comes first, so
        // a term with a backslash is a fraction whatever else it contains.
        const std::size_t slash = term.find('\\');
        if (slash != std::string_view::npos) {
            ++fractions;
            main += kNumeratorOpen;
            main += term.substr(0, slash);
            main += kCellClose;
            bottom += kDenominatorOpen;
            bottom += term.substr(slash + 1);
            bottom += kCellClose;
            continue;
        }
        std::string_view image;
        // The term must be the bracket alone, without spaces; "( x )" is set as plain text.
        for (const Bracket& b : kBrackets) {
            if (term == b.term) image = b.image;
        }
        if (!image.empty()) {
            main += kTallOpen;
            main += "<img src=\"../images/equation/" + std::string(image) + ".gif\" alt=\"\">";
            main += kTallClose;
        } else if (term == "sqrt") {
            main += kRootCell;
            overline = true;
        } else {
            main += kTallOpen;
            main += term;
            main += kTallClose;
        }
    }
    std::string out(kTableStart);
    out += top;
    out += kRowBreak;
    out += main;
    out += kRowBreak;
    // One rule for each fraction is enough, since the tall cells already fill the other columns of
    // this row.
    for (int i = 0; i < fractions; ++i) out += kRuleCell;
    out += kRowBreak;
    out += bottom;
    out += kTableEnd;
    return out;
}

}  // namespace

void doequation(BlockInput& block) {
    std::string& line = block.line;
    const std::size_t open = line.find(kOpen);
    // The dispatcher takes the tag in any case after "<kq"; only the exact tag is set.
    if (open == std::string::npos) return;
    const std::string before = line.substr(0, open);
    // The close tag is sought only after the open tag, so a stray close earlier in the line is
    // ignored.
    std::string rest = line.substr(open + kOpen.size());
    const std::size_t close = rest.find(kClose);
    if (close == std::string::npos) {
        // The text before the tag is dropped here, and the terms stay as unformatted text.
        line = std::move(rest);
        block.report("Oops! Missing kqequation close!");
        return;
    }
    line = before + equation_table(std::string_view(rest).substr(0, close)) +
           rest.substr(close + kClose.size());
}

}  // namespace lom
