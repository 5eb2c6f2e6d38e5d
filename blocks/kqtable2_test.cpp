// The table converter of include files.
#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "blocks/blocks.h"
#include "blocks/blocks_testing.h"

namespace lom {
namespace {

using testing::ReadResult;
using testing::TestSite;
using Lines = std::vector<std::string>;
using Messages = std::vector<std::string>;

// The table tag has no class or border, and the expected texts below continue directly from it.
const std::string kOpen = "<table cellspacing=\"0\" cellpadding=\"0\">\r\n";

/// Reads a page list that includes "inc.txt" (given with "\n" line ends) with a mark.
ReadResult read_include(const std::string& inc) {
    // The surrounding lines "first" and "last" show that the page list continues normally on both
    // sides of the included text.
    TestSite site;
    site.add("inc.txt", inc);
    return testing::read_blocks(site, "first\nASP:++inc.txt\nlast");
}

// The table is the expected text without the "ASP:" mark, which the test adds in front.
struct IncludeCase {
    std::string inc;
    std::string table;
};

// The heading spans the longest row, three cells in the first case, unless "cols:" gives another
// number. Two heading lines both show the second text. In the prefix case the cell "++2" is empty
// but spans two columns, a field of no length becomes a non-breaking space, a field of blanks
// becomes empty, and the blank line adds a lone row end. Option lines that come after a row are
// cells. With an align line the table ends in a line break, without one it doesn't.
TEST(Kqtabtable2, Tables) {
    const IncludeCase cases[] = {
        {"<kqtable>\nh:  Prices \na\tb\tc\n1\t2\t3\n</kqtable>",
         kOpen + "<tr><td colspan=3>Prices</td></tr><tr><td>a</td><td>b</td><td>c</td></tr>\r\n"
                 "<tr><td>1</td><td>2</td><td>3</td></tr>\r\n</table>"},
        {"<kqtable>\ncols:5\nh:T\na\tb\n</kqtable>",
         kOpen + "<tr><td colspan=5>T</td></tr><tr><td>a</td><td>b</td></tr>\r\n</table>"},
        {"<kqtable>\nh:one\nh:two\na\n</kqtable>",
         kOpen + "<tr><td colspan=1>two</td></tr><tr><td colspan=1>two</td></tr><tr><td>a</td>"
                 "</tr>\r\n</table>"},
        {"<kqtab>\n##ffe4c1^^2x\t++2\t\t  \n\n</kqtable>",
         kOpen + "<tr><td rowspan=2 bgcolor=\"#ffe4c1\">x</td><td colspan=2></td><td>&nbsp;</td>"
                 "<td></td></tr>\r\n</tr>\r\n</table>"},
        // Class prefixes belong to the page-list table only.
        {"<kqtable>\n{{c}}x\n</kqtable>", kOpen + "<tr><td>{{c}}x</td></tr>\r\n</table>"},
        {"<kqtable>\nalign: right\n<img %%ALIGN%%>\n</kqtable>",
         kOpen + "<tr><td><img align=right hspace=8></td></tr>\r\n</table>\r\n"},
        {"<kqtable>\nalign:left\n%%ALIGN%%\n</kqtable>",
         kOpen + "<tr><td>align=left hspace=8</td></tr>\r\n</table>\r\n"},
        {"<kqtable>\nalign:full\n%%ALIGN%%|\n</kqtable>",
         kOpen + "<tr><td>width=100% |</td></tr>\r\n</table>\r\n"},
        {"<kqtable>\nalign:middle\n%%ALIGN%%|\n</kqtable>",
         kOpen + "<tr><td>|</td></tr>\r\n</table>\r\n"},
        {"<kqtable>\n<img %%ALIGN%%>\n</kqtable>", kOpen + "<tr><td><img></td></tr>\r\n</table>"},
        {"<kqtable>\nsome <kqorange>hot</kqorange> text\n</kqtable>",
         kOpen + "<tr><td>some <font color=\"#FFE4C1\">hot</font> text</td></tr>\r\n</table>"},
        {"<kqtable>\na\nh:late\nalign:x\n</kqtable1> more",
         kOpen + "<tr><td>a</td></tr>\r\n<tr><td>h:late</td></tr>\r\n<tr><td>align:x</td></tr>"
                 "\r\n</table>"},
    };
    for (const IncludeCase& c : cases) {
        ReadResult r = read_include(c.inc);
        // The whole table is one stored line and so carries the mark once, however many rows it
        // has.
        EXPECT_EQ(r.lines, (Lines{"first", "ASP:" + c.table, "last"})) << c.inc;
        EXPECT_EQ(r.messages, Messages{}) << c.inc;
    }
}

// A timeline tag in an include file passes through unchanged, and both of its lines get the mark
// separately.
TEST(Kqtabtable2, OtherBlockTagsAreNotConverted) {
    ReadResult r = read_include("<kqtimeline1>\n1900|x");
    EXPECT_EQ(r.lines, (Lines{"first", "ASP:<kqtimeline1>", "ASP:1900|x", "last"}));
}

// The stored text is what the converter leaves in the current line after giving up.
struct ErrorCase {
    std::string inc;  ///< the lines after the tag line "<kqtable>"
    std::string stored;
    std::string message;
};

TEST(Kqtabtable2, UnclosedTable) {
    const ErrorCase cases[] = {
        {"a\tb\n@FILE = x\nmore", "@FILE = x", "inc.txt:3: BIG OOPS! kqtable!!"},
        {"@@1 = x", "@@1 = x", "inc.txt:2: BIG OOPS! kqtable!!"},
        {"a\tb", "", "inc.txt:1: BIG OOPS! kqtable!!"},
    };
    for (const ErrorCase& c : cases) {
        TestSite site;
        RunState& st = site.st();
        const std::string text = testing::crlf("<kqtable>\n" + c.inc);
        LineReader in(text);
        // The converter starts with the line after the tag, so the tag line has to be read here
        // first.
        in.next(st.pass.line);
        // Set by hand to match the tag line just read; the line numbers in the messages are
        // counted on from here.
        st.pass.origin = {st.intern_file("inc.txt"), 1};
        kqtabtable2(st, in);
        EXPECT_EQ(st.pass.line, c.stored) << c.inc;
        EXPECT_EQ(site.reporter.messages, Messages{c.message}) << c.inc;
    }
}

}  // namespace
}  // namespace lom
