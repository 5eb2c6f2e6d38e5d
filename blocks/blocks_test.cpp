/*
 * Exercises the block tag scanner by reading whole page lists in memory and comparing the stored
 * lines and the messages. The cases cover which tags are dispatched, what stays of the line around
 * a tag, and what a block leaves behind when it is cut short. Message positions matter as much as
 * texts: some errors name the opening line of a block, others the line last read. Most tests use a
 * fresh site, while the one on repeated tags keeps its site, because the last reported tag is part
 * of the run state.
 */
#include "blocks/blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "blocks/blocks_testing.h"
#include "expansion/expandline.h"

namespace lom {
namespace {

using testing::read_blocks;
using testing::ReadResult;
using testing::TestSite;
using Lines = std::vector<std::string>;
using Messages = std::vector<std::string>;

// Six input lines give four stored ones, since the three lines of the table collapse into a single
// entry that holds its own line ends.
TEST(Scanner, WholeBlockBecomesOneStoredLine) {
    ReadResult r = read_blocks("@FILE = a\n@TITLE = A\n<kqtable>\nx\n</kqtable>\nafter");
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0], "@FILE = a");
    EXPECT_TRUE(r.lines[2].starts_with("<style>\r\n")) << r.lines[2];
    EXPECT_TRUE(r.lines[2].ends_with("<tr><td class=\"r1\">x</td></tr>\r\n</table>\r\n"))
        << r.lines[2];
    EXPECT_EQ(r.lines[3], "after");
    EXPECT_EQ(r.messages, Messages{});
}

struct LineCase {
    std::string line;
    std::string stored;
    Messages messages;
};

// One line of a page list, with no further block lines after it.
TEST(Scanner, SingleLineCases) {
    // "<kqfoo>" has 7 characters, so the line is 7 + 32761 = 32768 long, one over the limit. The
    // expected message also shows that the scan stops before the unknown tag is looked up.
    const std::string long_line = "<kqfoo>" + std::string(32761, 'x');
    const LineCase cases[] = {
        // The prefix is case-sensitive: not a block tag at all.
        {"<KQTABLE>", "<KQTABLE>", {}},
        {"<Kqsidebar1>a</kqsidebar1>", "<Kqsidebar1>a</kqsidebar1>", {}},
        {"<kqtable class=x>", "<kqtable class=x>", {"_html.txt:1: <kqtable class=x> is unknown!"}},
        {"text <kq and no close",
         "text <kq and no close",
         {"_html.txt:1: Oops! Missing close '>' in: text <kq and no close"}},
        // Only the first tag of a line is dispatched.
        {"<kqnone> <kqsidebar1>x</kqsidebar1>",
         "<kqnone> <kqsidebar1>x</kqsidebar1>",
         {"_html.txt:1: <kqnone> is unknown!"}},
        {long_line,
         long_line,
         {"_html.txt:1: Line longer than 32767 characters is not scanned for block tags"}},
    };
    for (const LineCase& c : cases) {
        ReadResult r = read_blocks(c.line);
        EXPECT_EQ(r.lines, Lines{c.stored}) << c.line.substr(0, 80);
        EXPECT_EQ(r.messages, c.messages) << c.line.substr(0, 80);
    }
}

// Only the "<kq" prefix must be lower case; the rest of the tag is lowered before the lookup.
TEST(Scanner, TagNameInAnyCaseAfterThePrefix) {
    ReadResult r = read_blocks("<kqTABLE>\nx\n</kqtable>");
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].ends_with("<tr><td class=\"r1\">x</td></tr>\r\n</table>\r\n"));
    EXPECT_EQ(r.messages, Messages{});
}

// The timeline handler replaces the whole line. An equation, by contrast, keeps the text on both
// sides of it.
TEST(Scanner, TextAroundTheOpeningTagIsDropped) {
    ReadResult r = read_blocks("before <kqtimeline1> after\n1900|x\n</kqtimeline1>");
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].find("before"), std::string::npos);
    EXPECT_EQ(r.lines[0].find("after"), std::string::npos);
}

TEST(Scanner, UnknownTagReportedOnceUntilAnotherOne) {
    TestSite site;
    ReadResult r = read_blocks(site, "<kqfoo>\n<kqfoo>\n<kqbar>\n<kqfoo>\n<kqFoo>");
    EXPECT_EQ(r.messages,
              (Messages{"_html.txt:1: <kqfoo> is unknown!", "_html.txt:3: <kqbar> is unknown!",
                        "_html.txt:4: <kqfoo> is unknown!", "_html.txt:5: <kqFoo> is unknown!"}));
    EXPECT_EQ(r.lines, (Lines{"<kqfoo>", "<kqfoo>", "<kqbar>", "<kqfoo>", "<kqFoo>"}));
    // The last reported tag outlives the build.
    site.add("_template.txt", "<!--BODY HERE-->");
    // The messages are emptied but the run state is not, so the build below still knows "<kqFoo>"
    // and says nothing about it.
    site.reporter.messages.clear();
    site.add("_html.txt", "@FILE = a\n@TITLE = A\n<kqFoo>");
    site.doit();
    EXPECT_EQ(site.reporter.messages, Messages{});
    EXPECT_EQ(read_blocks(site, "<kqbar>").messages, Messages{"_html.txt:1: <kqbar> is unknown!"});
}

TEST(Scanner, PageEntryAfterUnclosedBlockIsKept) {
    ReadResult r = read_blocks(
        "@FILE = a\n@TITLE = A\n<kqtimeline1>\n1900|x\n@FILE = b\n"
        "@TITLE = B\ntext");
    EXPECT_EQ(r.lines, (Lines{"@FILE = a", "@TITLE = A", "@FILE = b", "@TITLE = B", "text"}));
    EXPECT_EQ(r.messages, Messages{"_html.txt:5: BIG OOPS! kqtimeline"});
}

struct EndCase {
    std::string block;
    std::string message;
};

// The page list ends inside the block: its message at the opening line, no output.
TEST(Scanner, EndOfPageListInsideBlock) {
    // In the second play script case the nested tag makes the handler read one more line, and that
    // read meets the end of the list.
    const EndCase cases[] = {
        {"<kqtable>\na\tb", "_html.txt:2: Forgot to close your kqtable!"},
        {"<kqtable1>", "_html.txt:2: Forgot to close your kqtable!"},
        {"<kqtimeline1>\n1900|x", "_html.txt:2: BIG OOPS! kqtimeline"},
        {"<kqplaywright>\nA\tHi",
         "_html.txt:2: BIG OOPS! Missing close kqplaywright: <center><table border=0 "
         "cellspacing=0 cellpadding=5><tr><td align=right valign=top><font "
         "face='geneva,arial,helvetica,helv' size=2 color=#aa0000>A</font></td><td>Hi</td>"
         "</tr>"},
        {"<kqplaywright>\n<kqtable>",
         "_html.txt:2: BIG OOPS! Missing close kqplaywright: <center><table border=0 "
         "cellspacing=0 cellpadding=5>"},
        {"<kqquiz1>", "_html.txt:2: Oops! Missing kqquiz1 close!"},
        {"<kqquiz1>\nTitle\nQ\t*a\tb", "_html.txt:2: Oops! Missing kqquiz1 close!"},
        {"<kqquiz2>\nQ: x\na|b", "_html.txt:2: Oops! Missing kqquiz2 close!"},
    };
    for (const EndCase& c : cases) {
        ReadResult r = read_blocks("x\n" + c.block);
        EXPECT_EQ(r.lines, (Lines{"x", ""})) << c.block;
        EXPECT_EQ(r.messages, Messages{c.message}) << c.block;
    }
}

TEST(Quotefix, ReplacesEveryDoubleQuote) {
    EXPECT_EQ(quotetitle("a \"b\" \"\""), "a &quot;b&quot; &quot;&quot;");
    EXPECT_EQ(quotetitle("none"), "none");
}

}  // namespace
}  // namespace lom
