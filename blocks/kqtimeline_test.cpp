// Timeline, play script and sidebar blocks.
#include "blocks/kqtimeline.h"

#include <gtest/gtest.h>

#include <string>

#include "blocks/blocks_testing.h"

namespace lom {
namespace {

using testing::read_blocks;
using testing::ReadResult;
using Lines = std::vector<std::string>;
using Messages = std::vector<std::string>;

// The expected markup is spelled out again here instead of being shared with the block code, so a
// changed attribute or space there makes a case fail.
const std::string kTimelineOpen =
    "<table border=0 cellspacing=0 cellpadding=2 bgcolor=293163><tr><td><table border=0 "
    "cellspacing=2 cellpadding=6 bgcolor=white>";
const std::string kTimelineClose = "</table></td></tr></table>";
// Leaves the bold and font elements open, because the block writes them that way and the
// comparison is exact.
std::string date_row(const std::string& date, const std::string& text) {
    return "<tr><td bgcolor=293163><b><font color=white>" + date + "</td><td>" + text +
           "</td></tr>";
}

const std::string kPlayOpen = "<center><table border=0 cellspacing=0 cellpadding=5>";
const std::string kPlayClose = "</table></center><p>";
std::string direction(const std::string& text) {
    return "<tr><td colspan=2><font face='geneva,arial,helvetica,helv' size=2>" + text +
           "</td></tr>";
}
// Here the name cell does close its font element, and the text cell has none, unlike the rows from
// direction().
std::string speech(const std::string& who, const std::string& text) {
    return "<tr><td align=right valign=top><font face='geneva,arial,helvetica,helv' size=2 "
           "color=#aa0000>" +
           who + "</font></td><td>" + text + "</td></tr>";
}

// One page list and what reading it must give: the lines that remain after the blocks are
// replaced, and the messages in the order they were reported.
struct BlockCase {
    std::string pagelist;
    Lines stored;
    Messages messages;
};

// Both results are compared in full, so a case with an empty message list also proves that nothing
// was reported. The page list is printed to tell which row of a table failed.
void check(const BlockCase& c) {
    ReadResult r = read_blocks(c.pagelist);
    EXPECT_EQ(r.lines, c.stored) << c.pagelist;
    EXPECT_EQ(r.messages, c.messages) << c.pagelist;
}

// The second case has no digit or ">" in its closing tag, since the block matches only the prefix
// "</kqtimeline". In the last two cases the bad line is the third of the page list, hence
// "_html.txt:3", and the 1066 row read before it appears nowhere in the result.
TEST(Kqtimeline, Blocks) {
    const BlockCase cases[] = {
        {"<kqtimeline1>\n1066|Hastings\n1215|Magna Carta|signed\n</kqtimeline1>\nnext",
         {kTimelineOpen + date_row("1066", "Hastings") + date_row("1215", "Magna Carta|signed") +
              kTimelineClose,
          "next"},
         {}},
        {"<kqtimeline1>\n</kqtimeline", {kTimelineOpen + kTimelineClose}, {}},
        // The line without "|" stays; what follows is read as ordinary lines.
        {"<kqtimeline1>\n1066|Hastings\nno bar\n1215|x\n</kqtimeline1>",
         {"no bar", "1215|x", "</kqtimeline1>"},
         {"_html.txt:3: Oops! kqtimeline"}},
        {"<kqtimeline1>\n1066|Hastings\n@@1 = x\n</kqtimeline1>",
         {"@@1 = x", "</kqtimeline1>"},
         {"_html.txt:3: BIG OOPS! kqtimeline"}},
    };
    for (const BlockCase& c : cases) check(c);
}

// An empty line becomes a direction with empty text, only the first tab separates speaker from
// speech, and text after the closing tag is lost. Where the block breaks off at "@FILE", the rows
// gathered so far move into the message; in the last case they are dropped and reading resumes at
// "B".
TEST(Kqplaywright, Blocks) {
    const BlockCase cases[] = {
        {"<kqplaywright>\nEnter HAMLET.\nHAMLET\tTo be, or not to be\n\n</kqplaywright>\nnext",
         {kPlayOpen + direction("Enter HAMLET.") + speech("HAMLET", "To be, or not to be") +
              direction("") + kPlayClose,
          "next"},
         {}},
        {"<kqplaywright>\nA\tone\ttwo\n</kqplaywright> trailing",
         {kPlayOpen + speech("A", "one\ttwo") + kPlayClose},
         {}},
        {"<kqplaywright>\nA\tHi\n@FILE = b\nx",
         {"@FILE = b", "x"},
         {"_html.txt:3: BIG OOPS! Missing close kqplaywright: " + kPlayOpen + speech("A", "Hi")}},
        {"<kqplaywright>\nA\tHi\n<kqtable>\nB\tYo\n</kqplaywright>",
         {"B\tYo", "</kqplaywright>"},
         {"_html.txt:4: Oops! kqplaywright error before: B\tYo"}},
    };
    for (const BlockCase& c : cases) check(c);
}

// The part that all six boxes share; alignment and width come before it and differ by number.
const std::string kBoxTail =
    " border=0 bgcolor=\"#ffeecc\" hspace=7><TR><TD><font "
    "face='verdana,geneva,arial,helvetica,helv' size=2>";

// Odd numbers align left and even ones right, while the width grows by pairs: 150 for 1 and 2, 200
// for 3 and 4, 250 for 5 and 6. Text around the tags on the same line is kept.
TEST(Kqsidebar, Lines) {
    const BlockCase cases[] = {
        {"Before <kqsidebar1>Note</kqsidebar1> after",
         {"Before <table cellspacing=0 cellpadding=6 align=left width=150" + kBoxTail +
          "Note</td></tr></table> after"},
         {}},
        {"<kqsidebar4>x</kqsidebar4>",
         {"<table cellspacing=0 cellpadding=6 align=right width=200" + kBoxTail +
          "x</td></tr></table>"},
         {}},
        {"<kqsidebar2>a\n<kqsidebar6>b</kqsidebar6>",
         {"<table cellspacing=0 cellpadding=6 align=right width=150" + kBoxTail + "a",
          "<table cellspacing=0 cellpadding=6 align=right width=250" + kBoxTail +
              "b</td></tr></table>"},
         {}},
        // A closing tag on a later line is not scanned.
        {"<kqsidebar3>a\nb</kqsidebar3>",
         {"<table cellspacing=0 cellpadding=6 align=left width=200" + kBoxTail + "a",
          "b</kqsidebar3>"},
         {}},
        {"<kqsidebar5>a</kqsidebar5>",
         {"<table cellspacing=0 cellpadding=6 align=left width=250" + kBoxTail +
          "a</td></tr></table>"},
         {}},
        // The dispatcher takes this tag; the exact search does not find it.
        {"<kqSidebar1>a</kqSidebar1>", {"<kqSidebar1>a</kqSidebar1>"}, {}},
        {"<kqsidebar7>a", {"<kqsidebar7>a"}, {"_html.txt:1: <kqsidebar7> is unknown!"}},
    };
    for (const BlockCase& c : cases) check(c);
}

}  // namespace
}  // namespace lom
