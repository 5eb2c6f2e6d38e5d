/*
 * Checks the macro steps at three levels: single lines against a hand-made page state, the two
 * ways of running an expansion loop against each other, and whole sites built in memory. The line
 * tests hide macro calls inside definitions, so the output shows in which order the families run
 * and which of them can still see text that another one writes. The popup counter, the show/hide
 * list and the warning flag outlive a single line, so a test that expands many lines has to reset
 * what it compares or depends on.
 */
#include "expansion/macros.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "expansion/expandline.h"
#include "generator/runstate.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using testing::crlf;
using testing::TestSite;

/// One page of a hand-made state, with a definition of every table.
struct Order : testing::LineFixture {
    void SetUp() override {
        set_pages({testing::page_record("dog.htm", "Dogs")});
        st.page.title = "Dogs";
        auto& u = st.site.user_strings;
        u[kSnippet][1] = "<b>!1</b>";
        u[kDollar][1] = "<i>!1</i>";
        u[kYesNo][1] = "here|there";
        u[kGroup][1] = "both|group|none";
        u[kPercent][1] = "1904";
        u[kPair][1] = "<div>|</div>";
    }
};

struct Case {
    const char* value;
    const char* out;
};

// Each value becomes user string 2 and the expanded line is just "@@2", so the output tells which
// steps still run once the user strings are in. A call whose step has passed must come out
// unchanged and without a message.
TEST_F(Order, WhatAUserStringBringsIn) {
    const Case cases[] = {
        // Expanded: popups and swaps at once, later steps as usual.
        {"!!pop[w|p.htm|4|3]",
         "<a href=\"p.htm\" onClick=\"w=window.open('', 'w','resizable=yes,scrollbars=yes,"
         "status=yes,width=4,height=3');w.focus()\" target=\"w\">"},
        {"!!swap[a|l|n|o|1|2|t]",
         "<a href=\"l\" onMouseOver=\"document.imagea.src='o'\" "
         "onMouseOut=\"document.imagea.src='n'\"><img name=\"imagea\" src=\"n\" width=\"1\" "
         "height=\"2\" border=\"0\" alt=\"t\"></a>"},
        {"%%1 @TITLE {{x}}", "1904 Dogs [x]"},
        // Written as they stand: their steps have run before the user strings.
        {"[[1", "[[1"},
        {"!!1[x]", "!!1[x]"},
        {"$$1[x]", "$$1[x]"},
        {"??1[dog]", "??1[dog]"},
        {"?!1[dog|dog]", "?!1[dog|dog]"},
        {"!!flv[mox|v|1|2]", "!!flv[mox|v|1|2]"},
        {"!!mailto[a@b.c]", "!!mailto[a@b.c]"},
        {"!!showhide[s|l]", "!!showhide[s|l]"},
        {"!!flash[m.swf|1|2]", "!!flash[m.swf|1|2]"},
        {"@SHOWDB: x", "@SHOWDB: x"},
    };
    for (const Case& c : cases) {
        st.site.user_strings[kAtAt][2] = c.value;
        EXPECT_EQ(expand("@@2"), c.out) << "user string: " << c.value;
    }
    // The list is never cleared between the cases, so one check after the loop covers them all:
    // the "!!showhide[s|l]" that stayed as text must not have registered its section "s".
    EXPECT_EQ(st.macros.showhide_ids, "");
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

// Snippet 3 is the carrier because the numbered loop goes from 1 to 9 and does not turn back. By
// the time "!!3[]" writes "!!1[x]", the round for 1 is over and the call stays; the dollar
// snippets start afterwards, so "$$1[x]" is still expanded.
TEST_F(Order, WhatASnippetBringsIn) {
    const Case cases[] = {
        {"$$1[x]", "<i>x</i>"},
        {"!!mailto[a@b.c!]",
         "<a href=\"*\" onmouseover=\"this.href='mailto:a'+'@'+'b'+'.'+'c'\" "
         "onfocus=\"this.href='mailto:a'+'@'+'b'+'.'+'c'\">a<!--z-->@<!--z-->"
         "b<!--z-->.<!--z-->c</a>"},
        {"??1[dog] ?!1[dog|dog] %%1 @TITLE", "here both 1904 Dogs"},
        // Earlier steps do not see what a snippet writes.
        {"[[1", "[[1"},
        {"!!1[x]", "!!1[x]"},
    };
    for (const Case& c : cases) {
        st.site.user_strings[kSnippet][3] = c.value;
        EXPECT_EQ(expand("!!3[]"), c.out) << "snippet: " << c.value;
    }
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

TEST_F(Order, LaterMacrosSeeWhatEarlierOnesWrite) {
    st.site.user_strings[kYesNo][2] = "!!mailto[a@b.c]|x";
    st.site.user_strings[kAtAt][1] = "Maple";
    // A show/hide label may hold user strings, and a conditional may follow the call; a
    // yes/no text may not bring in a mail link, whose step came before.
    EXPECT_EQ(expand("!!showhide[s|@@1 %%1] ??1[dog]"),
              "<a href=\"javascript:void(0)\" class=\"showhide\" "
              "onClick=\"displaySubs('s')\">Maple 1904</a>\r\n<div id=\"s\" "
              "style=\"display:none\"> here");
    // The page is dog, so the text before the "|" is chosen. Its mail call stays as written
    // because the conditionals run after the mail links.
    EXPECT_EQ(expand("??2[dog]"), "!!mailto[a@b.c]");
}

// Each marker character stands alone here. A marker needs two of them side by side, so no step may
// find a call or report anything.
TEST_F(Order, LineWithoutMarkersIsUntouched) {
    const char* plain = "<p>Plain text with (brackets) [and] | bars, ? ! $ % @ alone.</p>";
    EXPECT_EQ(expand(plain), plain);
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

// A popup with three arguments is reported and empties the whole line, including the unclosed
// "!!1[a" before it. The second line is expanded without resetting the warning flag, so nothing it
// meets can add a message.
TEST_F(Order, OnlyTheFirstMacroErrorIsShown) {
    EXPECT_EQ(expand("!!1[a !!pop[x|y|z]"), "");
    expand("??7[x]");
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{"You messed up your !!pop"});
}

TEST_F(Order, BrokenCallsNeverHangOrCrash) {
    // Each of these definitions brings back its own call. One round of "@@1" puts 12 characters in
    // place of 3 and leaves two calls where there was one, so the loop can end only through the
    // limits in `Rounds`, on the number of rounds or on the length of the line.
    st.site.user_strings[kAtAt][1] = "@@1!!pop[@@1";
    st.site.user_strings[kSnippet][2] = "!!2[!1]!!2[";
    st.site.user_strings[kYesNo][2] = "??2[!1]|??2[";
    st.site.user_strings[kGroup][2] = "?!2[|?!2[|";
    const char* pieces[] = {"!!pop[",
                            "!!POP[a|b|c|d|e|f]",
                            "!!1",
                            "!!2[x",
                            "$$9",
                            "??1[",
                            "??2[dog",
                            "?!1[",
                            "?!2[|",
                            "[[1",
                            "]]",
                            "!!mailto[@",
                            "!!mailto[a@b",
                            "!!swap[",
                            "!!flv[|||",
                            "!!FLV[mox",
                            "!!showhide[",
                            "!!flash[",
                            "@@1",
                            "%%",
                            "@@",
                            "{}",
                            "]",
                            "|",
                            "!"};
    // Every ordered pair of pieces is tried with three endings: nothing, a closing bracket, and a
    // bracket with text around it. That makes 25 * 25 * 3 = 1875 lines, among them calls nested in
    // the arguments of an unclosed call.
    for (const char* a : pieces) {
        for (const char* b : pieces) {
            for (const char* c : {"", "]", "x]y"}) {
                std::string in = std::string(a) + b + c;
                // Without this, the first faulty input would use up the one message, and the later
                // ones would not go through reporting.
                st.macros.warning_given = false;
                // A loop stops once the line is over the limit; the round that crossed it
                // may have copied its arguments a few times over.
                const std::string out = expand(in);
                EXPECT_LE(out.size(), 16 * kSixteenBitLimit) << "input: " << in;
            }
        }
    }
}

// Every loop done in one scan must write what the plain loops write, which search the line
// from its start after each call: the same bytes, the same first message and the same page
// state, also where values bring back calls, cut markers in two or empty the line, and on
// lines of thousands of calls.
TEST(Loops, OneScanEqualsPlain) {
    // These are drawn as definitions for all six tables. Some are whole calls, some are halves
    // such as "!!po" and "p[x.htm]", and some call themselves: user string 1 drawn as "@@1"
    // repeats until `Rounds` stops it, and both loops must then stop at the same round with the
    // same message.
    const char* values[] = {"",
                            "Maple",
                            "@@1",
                            "x@@2",
                            "@@3y",
                            "%%1",
                            "!!pop[w|p.htm|4|3]",
                            "!!pop[a.htm]",
                            "!!pop[a|b]",
                            "!!swap[a|b|c|d|1|2|t]",
                            "!!swap[x",
                            "!!pop[",
                            "]",
                            "@",
                            "@@",
                            "!!",
                            "!!po",
                            "p[x.htm]",
                            "!!1[a|b]",
                            "<b>!1</b>",
                            "!1!2",
                            "!!2[!1]",
                            "$$1[!2]",
                            "!!1[x]",
                            "!1",
                            "!!1",
                            "??1[dog]",
                            "?!1[g|dog]",
                            "y|n",
                            "a!1|b",
                            "b|g|n",
                            "??2[x]|n",
                            "@TITLE",
                            "{{",
                            "}}",
                            "|",
                            "!!mailto[a@b.c!]",
                            "a@b.c]",
                            "!!mailto[x]",
                            "!!mail",
                            "to[y]",
                            "1[]",
                            "!1]",
                            "!",
                            "x@"};
    // Whole calls, and pieces that a call which vanishes or ends in a marker's first
    // characters can join into a new call.
    const char* tokens[] = {"@@1",
                            "@@2",
                            "@@3",
                            "%%1",
                            "%%2",
                            "!!1[]",
                            "!!1[a]",
                            "!!2[a|]",
                            "!!3",
                            "$$1[]",
                            "$$3[x|y]",
                            "??1[dog]",
                            "??2[]",
                            "?!1[g|dog]",
                            "?!3[",
                            "!!pop[a.htm]",
                            "!!POP[w|x.htm|1|2]",
                            "!!swap[a|b]",
                            "!!mailto[x]",
                            "!!mailto[a@b.c]",
                            "!!showhide[s|t]",
                            "!!flash[]",
                            "!!flv[mox|v|1|2]",
                            "!!mail",
                            "to[",
                            "!!sw",
                            "ap[",
                            "!!po",
                            "p[",
                            "!!show",
                            "hide[",
                            "!!1[",
                            "$$1[",
                            "??1[",
                            "!!pop[",
                            "]",
                            "|",
                            "a",
                            "x.htm",
                            "!",
                            "!!",
                            "@",
                            "@@",
                            "%",
                            "?",
                            "$",
                            "{{",
                            "}}",
                            "{}",
                            " ",
                            "1",
                            "po",
                            "@1",
                            "%1",
                            "!1[",
                            "@TITLE"};
    // A fixed seed gives the same lines on every run, so a failure can be repeated. The generator
    // relies on unsigned wrap-around and uses the upper half of the state, because the low bits of
    // such a sequence repeat after a few steps. The first draw has 2012 before the remainder is
    // taken; n must not be 0.
    unsigned seed = 2024;
    auto next = [&seed](std::size_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::size_t>((seed >> 16) % n);
    };
    // Everything in which the two loops could differ. The counter and the section list are
    // compared as well, since an expander that ran once too often could still leave the same line
    // behind.
    struct Result {
        std::string line;
        std::vector<std::string> messages;
        int popups = 0;
        std::string sections;
    };
    TestSite site;
    RunState& st = site.st();
    testing::set_pages(st, {testing::page_record("dog.htm", "Dogs")}, 1, "Dogs");
    // Both runs share one state, so each must start from the same point. If the popup counter
    // carried over, the second run would number its windows differently, and if the warning flag
    // did, it would lose its message. The definitions are left alone, as both runs need the same
    // ones.
    auto run = [&](const std::string& line, std::size_t rounds_in_place) {
        st.macros.rounds_in_place = rounds_in_place;
        end_page_macros(st.macros);
        st.macros.warning_given = false;
        site.reporter.messages.clear();
        const std::string out = testing::expand_line(st, line);
        return Result{out, site.reporter.messages, st.macros.popup_counter, st.macros.showhide_ids};
    };
    // One scan from the first call of each loop on, or from its third.
    auto check = [&](const std::string& line, std::size_t rounds_in_place) {
        // With SIZE_MAX rounds in place, `Rounds` stops the loop long before it could switch to
        // the split line. This run is therefore the reference, searching from the start of the
        // line after each call.
        const Result plain = run(line, SIZE_MAX);
        const Result one_scan = run(line, rounds_in_place);
        // Random definitions cannot be read off the test, so a failure message lists them all, as
        // in "@@1 = Maple".
        std::string defs;
        for (UserTable t : {kAtAt, kPercent, kSnippet, kDollar, kYesNo, kGroup}) {
            for (std::size_t n = 1; n <= 3; ++n) {
                defs += std::string(kTableMarkers[t]) + char('0' + n) + " = " +
                        st.site.user_strings[t][n] + "\n";
            }
        }
        EXPECT_EQ(one_scan.line, plain.line) << "line: " << line << "\n" << defs;
        EXPECT_EQ(one_scan.messages, plain.messages) << "line: " << line << "\n" << defs;
        EXPECT_EQ(one_scan.popups, plain.popups) << "line: " << line << "\n" << defs;
        EXPECT_EQ(one_scan.sections, plain.sections) << "line: " << line << "\n" << defs;
        // The checks above do not stop the test themselves. Returning the failure state lets the
        // caller's ASSERT_TRUE end it at the first bad line, before thousands more are printed.
        return !::testing::Test::HasFailure();
    };
    // Calls that a substitution or a vanishing call joins from text on both sides of it; the
    // first call of each line makes the loop look for the second only where the line changed.
    // A popup that the user string step misses would be made later, after "@@2" has given it
    // a "]" of its own.
    const struct {
        // User string 1 is the text that completes a marker. In the first line "@@1" becomes "!"
        // and joins "!pop[" into a popup whose argument is "x.htm@@2". A scan that missed the join
        // would go on to turn "@@2" into "]z", and the late popup step would then find
        // "!!pop[x.htm]" with "z]" left over.
        const char* string1;
        const char* line;
    } seams[] = {
        {"!", "@@1 @@1!pop[x.htm@@2]"},
        {"[", "@@1 !!pop@@1x.htm@@2]"},
        {"!!po", "@@1 @@1p[x.htm@@2]"},
        {"p[x.htm@@2]", "@@1 !!po@@1"},
        {"", "@@1 !!po@@1p[x.htm@@2]"},
        {"!", "@@1 @@1!swap[a|b|c|d|1|2|t]"},
        {"[", "@@1 !!swap@@1a|b|c|d|1|2|t]"},
        {"1x", "@@@@1 @@@@1"},
        {"x@", "@@1@1 @@1@1"},
        {"!1", "!!!1[] !!!1[]"},
        {"", "!!mail!!mailto[x]to[a@b.c] !!mail!!mailto[x]to[a@b.c]"},
    };
    st.site.user_strings[kAtAt][2] = "]z";
    for (const auto& c : seams) {
        st.site.user_strings[kAtAt][1] = c.string1;
        // Snippet 1 gets the same text for the line that holds "!!1[]" calls instead of "@@1".
        st.site.user_strings[kSnippet][1] = c.string1;
        ASSERT_TRUE(check(c.line, 0));
    }
    constexpr int kShortRounds = 20000;
    for (int round = 0; round < kShortRounds + 12; ++round) {
        for (UserTable t : {kAtAt, kPercent, kSnippet, kDollar, kYesNo, kGroup}) {
            for (std::size_t n = 1; n <= 3; ++n) {
                st.site.user_strings[t][n] = values[next(std::size(values))];
            }
        }
        std::string line;
        // The first 20000 lines have 1 to 12 tokens, which favours odd joins. The last 12 have 500
        // to 3499, which makes the split line move its seam over long distances and many calls.
        const std::size_t count = round < kShortRounds ? 1 + next(12) : 500 + next(3000);
        for (std::size_t i = 0; i < count; ++i) line += tokens[next(std::size(tokens))];
        // With 0 the split line takes over at once. With 2 the first two calls are replaced in the
        // string itself, which also tests the handover and the round count that both phases share.
        ASSERT_TRUE(check(line, next(2) == 0 ? 0 : 2));
    }
}

// Whole builds in memory.

TEST(MacroBuild, PopupCounterStartsAgainOnEveryPage) {
    // The template top is expanded anew for every page and comes before the body, so its popup
    // takes number 1 and the body goes on from 2. Page two must start at 1 again, not at 4.
    TestSite site;
    site.add("_template.txt", "<p>!!pop[top.htm]</p>\n<!--BODY HERE-->\n<p>end</p>\n");
    site.add("_html.txt",
             "@FILE = one\n@TITLE = One\n<p>!!pop[a.htm] !!pop[b.htm]</p>\n"
             "@FILE = two\n@TITLE = Two\n<p>!!pop[c.htm]</p>\n");
    site.doit();
    // The markup of a popup that gives only an address: the window is named after the counter,
    // measures 800 by 600 and shows all its bars. The form with four arguments names its own
    // window and size instead.
    auto pop = [](const std::string& n, const std::string& addr) {
        return "<a href=\"" + addr + "\" onClick=\"popwin" + n + "=window.open('', 'popwin" + n +
               "','resizable=yes,scrollbars=yes,status=yes,toolbar=yes,location=yes,"
               "directories=yes,menubar=yes,width=800,height=600');popwin" +
               n + ".focus()\" target=\"popwin" + n + "\">";
    };
    EXPECT_EQ(site.file("/site/one.htm"),
              "<p>" + pop("1", "top.htm") + "</p>\r\n<!--BODY HERE-->\r\n<p>" + pop("2", "a.htm") +
                  " " + pop("3", "b.htm") + "</p>\r\n<p>end</p>\r\n");
    EXPECT_EQ(site.file("/site/two.htm"), "<p>" + pop("1", "top.htm") +
                                              "</p>\r\n<!--BODY HERE-->\r\n<p>" +
                                              pop("2", "c.htm") + "</p>\r\n<p>end</p>\r\n");
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

// The part of the script that is the same on every page. It starts with the ")" that closes the
// array of section ids, so a test has to write only the ids before it.
constexpr const char* kScriptTail =
    ");\r\n"
    "function displaySubs(the_sub){\r\n"
    "   if (document.getElementById(the_sub).style.display==\"\"){\r\n"
    "   document.getElementById(the_sub).style.display = \"none\";return\r\n"
    "  }\r\n"
    "for (i=0;i<subs_array.length;i++){\r\n"
    "   var my_sub = document.getElementById(subs_array[i]);\r\n"
    "   my_sub.style.display = \"none\";\r\n"
    "   }\r\n"
    "document.getElementById(the_sub).style.display = \"\";\r\n"
    "}\r\n"
    "</script>\r\n";

// What a "!!showhide[id|label]" call turns into. The div is left open, and the page's own text has
// to close it with "</div>".
std::string opening(const std::string& id, const std::string& label) {
    return "<a href=\"javascript:void(0)\" class=\"showhide\" onClick=\"displaySubs('" + id +
           "')\">" + label + "</a>\r\n<div id=\"" + id + "\" style=\"display:none\">";
}

// Every section of a page, body and template bottom, belongs to that page's script, and the
// script stands on every page that has a section, before the template bottom.
TEST(MacroBuild, ShowhideScriptStandsBeforeTheTemplateBottom) {
    TestSite site;
    site.add("_template.txt",
             "<body>\n<!--BODY HERE-->\n<p>!!showhide[foot|Foot]</div></p>\n</body>\n");
    site.add("_html.txt",
             "@FILE = one\n@TITLE = One\n!!showhide[sh1|First]\n<p>a</p>\n</div>\n"
             "!!showhide[sh2|Second]<p>b</p></div>\n"
             "@FILE = two\n@TITLE = Two\n@REDIRECT|one.htm\n"
             "@FILE = three\n@TITLE = Three\n<p>none</p>\n");
    site.doit();
    // The script is written before this text and yet names "foot", so the id of a section in the
    // template bottom must be in the list by then. Page three shows the other half of the rule:
    // its array holds "foot" alone, without the ids of page one.
    const std::string bottom = "<p>" + opening("foot", "Foot") + "</div></p>\r\n</body>\r\n";
    EXPECT_EQ(site.file("/site/one.htm"),
              "<body>\r\n<!--BODY HERE-->\r\n" + opening("sh1", "First") +
                  "\r\n<p>a</p>\r\n"
                  "</div>\r\n" +
                  opening("sh2", "Second") +
                  "<p>b</p></div>\r\n"
                  "<script type=\"text/javascript\">\r\n"
                  "var subs_array = new Array(\"sh1\",\"sh2\",\"foot\"" +
                  kScriptTail + bottom);
    // A redirect page has no template bottom, so no section and no script.
    const std::string two = site.file("/site/two.htm");
    EXPECT_EQ(two.find("<script"), std::string::npos) << two;
    EXPECT_EQ(
        site.file("/site/three.htm"),
        std::string("<body>\r\n<!--BODY HERE-->\r\n<p>none</p>\r\n"
                    "<script type=\"text/javascript\">\r\nvar subs_array = new Array(\"foot\"") +
            kScriptTail + bottom);
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

TEST(MacroBuild, NavigationMarksTheCurrentPage) {
    TestSite site;
    site.add("_template.txt",
             "<ul>\n<li>??1[index|Home]</li>\n<li>??1[ID:pets|Pets]</li>\n"
             "<li>?!1[pets*|dog|Dog]</li>\n</ul>\n<!--BODY HERE-->\n");
    // The arguments fill the placeholders as they are written, so "?!1[pets*|dog|Dog]" gives !2 =
    // "dog" and !3 = "Dog". Page pets has the group "pets" but is not dog and takes the second
    // text, while index has no group and takes the third.
    site.add("_html.txt",
             "??1 = <b>!2</b>|<a href=\"!1.htm\">!2</a>\n"
             "?!1 = <b>!3</b>|<a class=\"open\" href=\"!2.htm\">!3</a>|<a href=\"!2.htm\">!3</a>\n"
             "@FILE = index\n@TITLE = Home\n"
             "@FILE = pets\n@TITLE = Pets\n@ID = pets\n@GROUP = pets\n"
             "@FILE = dog\n@TITLE = Dog\n@GROUP = pets_dogs\n");
    site.doit();
    EXPECT_EQ(site.file("/site/index.htm"),
              "<ul>\r\n<li><b>Home</b></li>\r\n<li><a href=\"ID:pets.htm\">Pets</a></li>\r\n"
              "<li><a href=\"dog.htm\">Dog</a></li>\r\n</ul>\r\n<!--BODY HERE-->\r\n");
    EXPECT_EQ(site.file("/site/pets.htm"),
              "<ul>\r\n<li><a href=\"index.htm\">Home</a></li>\r\n<li><b>Pets</b></li>\r\n"
              "<li><a class=\"open\" href=\"dog.htm\">Dog</a></li>\r\n</ul>\r\n"
              "<!--BODY HERE-->\r\n\r\n");
    // The group "pets_dogs" matches "pets*" and the page is dog itself, so the first text wins
    // over the "open" link.
    EXPECT_EQ(site.file("/site/dog.htm"),
              "<ul>\r\n<li><a href=\"index.htm\">Home</a></li>\r\n"
              "<li><a href=\"ID:pets.htm\">Pets</a></li>\r\n<li><b>Dog</b></li>\r\n</ul>\r\n"
              "<!--BODY HERE-->\r\n");
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

// Three lines on two pages are faulty, but only the first is reported, with its place in the
// source. Nothing closes its bracket, so the message quotes the rest of the line, "a</p>".
TEST(MacroBuild, OneMacroMessagePerBuild) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt",
             "@FILE = one\n@TITLE = One\n<p>!!1[a</p>\n<p>!!flv[x]</p>\n"
             "@FILE = two\n@TITLE = Two\n<p>??4[x]</p>\n");
    site.doit();
    const std::vector<std::string> once = {"_html.txt:3: Missing closed bracket: a</p>"};
    EXPECT_EQ(site.reporter.messages, once);
    // The second build must report the same message again, which shows that the warning flag lasts
    // for one build and not for the life of the state.
    site.reporter.messages.clear();
    site.doit();
    EXPECT_EQ(site.reporter.messages, once);
}

// In a definition "<>" is a line break and "~~" stands for a literal "<>", which is how "if a ~~
// b" keeps its operator on one line. The pair texts end with "<>", and the line that calls them
// adds its own end, hence the empty line after "<div>" and after "</div>".
TEST(MacroBuild, DefinitionLineBreaksReachThePage) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt",
             "!!1 = <p>!1</p><><p>!2</p>\n@@1 = if a ~~ b\n[[1 = <div><>|</div><>\n"
             "@FILE = one\n@TITLE = One\n[[1\n!!1[x|y]\n]]\n<% @@1 %>\n");
    site.doit();
    EXPECT_EQ(site.file("/site/one.htm"),
              crlf("<!--BODY HERE-->\n<div>\n\n<p>x</p>\n<p>y</p>\n</div>\n\n<% if a <> b %>\n"));
}

}  // namespace
}  // namespace lom
