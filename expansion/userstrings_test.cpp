#include "expansion/userstrings.h"

#include <gtest/gtest.h>

#include "expansion/expandline.h"
#include "tests/test_site.h"

namespace lom {
namespace {

PageRecord page(const char* file, const char* title) { return testing::page_record(file, title); }

/// Page 2 (dog.htm, "Dogs") of three, with the definitions of these tests.
struct Lines : testing::LineFixture {
    void SetUp() override {
        set_pages({page("index.htm", "Home"), page("dog.htm", "Dogs"), page("cat.htm", "Cats")}, 2);
        st.page.title = "Dogs";
        auto& u = st.site.user_strings;
        u[kSnippet][1] = "<a href=\"!1\">!2</a>";
        u[kSnippet][2] = "(!!5[!1])";
        u[kSnippet][3] = "<b>!10</b>";
        u[kSnippet][4] = "$$1[!1]";
        u[kSnippet][6] = "(!!1[u|v])";
        u[kSnippet][8] = "!12-!1-!11";
        u[kDollar][1] = "<em>!1</em>";
        u[kAtAt][1] = "Maple";
        u[kAtAt][2] = "!!pop[dog.htm]";
        u[kAtAt][3] = "!!1[a|b]";
        u[kAtAt][4] = "@TITLE";
        u[kAtAt][5] = "!!swap[s|x.htm|a.gif|b.gif|1|2|alt]";
        u[kAtAt][6] = "!!mailto[a@b.c]";
        u[kAtAt][7] = "%%1";
        u[kAtAt][8] = "a\r\nb<>c";
        u[kPercent][1] = "1904";
        u[kPercent][2] = "@@1";
        u[kPair][1] = "<div class=\"box\">|</div>";
        u[kPair][3] = "[[4 <p>|</p>";
        u[kPair][4] = "<section>!!1[x]|</section>";
    }
};

struct Case {
    const char* in;
    const char* out;
};

TEST_F(Lines, SnippetsAndUserStrings) {
    const Case cases[] = {
        {"!!1[dog.htm|Dogs]", "<a href=\"dog.htm\">Dogs</a>"},
        {"see !!1[dog.htm] now", "see <a href=\"dog.htm\"></a> now"},
        {"!!1[|Dogs]", "<a href=\"&nbsp;\">Dogs</a>"},
        {"!!1[]", "<a href=\"!1\"></a>"},
        {"!!3[a|b|c]", "<b>a0</b>"},
        {"!!1(dog.htm|Dogs]", "<a href=\"dog.htm\">Dogs</a>"},
        {"a!!9[x]b", "ab"},
        {"$$1[x] and !!1[y|z]", "<em>x</em> and <a href=\"y\">z</a>"},
        {"!!8[a|b|c|d|e|f|g|h|i|j|k|l]", "l-a-k"},
        // A body may call a later table, not an earlier entry: entry 1 has had its turn.
        {"!!4[z]", "<em>z</em>"},
        {"!!6[]", "(!!1[u|v])"},
        // Placeholders 2 to 10 go even where they are part of a call in the body.
        {"!!2[a]", "(![a])"},
        {"!!1[a{}b|{{c}}]", "<a href=\"a|b\">[c]</a>"},
        {"!!1[x|y]!!1[p|q]", "<a href=\"x\">y</a><a href=\"p\">q</a>"},
        {"@@1 Street, @@10", "Maple Street, Maple0"},
        {"x@@9y", "xy"},
        {"%%1", "1904"},
        {"@@4!", "Dogs!"},
        {"@@3", "!!1[a|b]"},
        {"@@6", "!!mailto[a@b.c]"},
        {"@@7", "1904"},
        {"%%2", "@@1"},
        {"@@8", "a\r\nb<>c"},
        {"@@5",
         "<a href=\"x.htm\" onMouseOver=\"document.images.src='b.gif'\" "
         "onMouseOut=\"document.images.src='a.gif'\"><img name=\"images\" src=\"a.gif\" "
         "width=\"1\" height=\"2\" border=\"0\" alt=\"alt\"></a>"},
        {"@@2",
         "<a href=\"dog.htm\" onClick=\"popwin1=window.open('', "
         "'popwin1','resizable=yes,scrollbars=yes,status=yes,toolbar=yes,location=yes,"
         "directories=yes,menubar=yes,width=800,height=600');popwin1.focus()\" "
         "target=\"popwin1\">"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expand(c.in), c.out) << "input: " << c.in;
    }
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

TEST_F(Lines, SnippetWithoutClosingBracketTakesTheRest) {
    EXPECT_EQ(expand("<p>!!1[dog.htm|Dogs"), "<p><a href=\"dog.htm\">Dogs</a>");
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{"Missing closed bracket: dog.htm|Dogs"});
}

TEST_F(Lines, PairsWrapTheLinesUpToEachClosingLine) {
    EXPECT_EQ(expand("]]"), "");
    EXPECT_EQ(expand("[[1 anything here"), "<div class=\"box\">");
    EXPECT_EQ(expand("<p>one</p>"), "<p>one</p>");
    EXPECT_EQ(expand("]]"), "</div>");
    EXPECT_EQ(expand("]] "), "]] ");
    EXPECT_EQ(expand("]]"), "</div>");
    // The before-text of one pair may open a later pair; its snippet calls are expanded.
    EXPECT_EQ(expand("[[3"), "<section><a href=\"x\"></a>");
    EXPECT_EQ(expand("]]"), "</section>");
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

TEST_F(Lines, PairWithoutBarIsWrittenAsItStands) {
    st.site.user_strings[kPair][2] = "no bar";
    EXPECT_EQ(expand("[[2 @@1 {{x}}"), "[[2 @@1 {{x}}");
    EXPECT_EQ(expand("[[5"), "[[5");
    // Only the first macro error since the run reset is shown.
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{"blunder in: [[2 @@1 {{x}}"});
}

TEST_F(Lines, PendingAfterTextOutlivesThePage) {
    expand("[[1");
    st.page.index = 3;
    EXPECT_EQ(expand("]]"), "</div>");
}

TEST_F(Lines, SelfReferenceStopsAndTheLineGoesOn) {
    st.site.user_strings[kAtAt][4] = "x@@4";
    const std::string out = expand("<p>@@4 @@1</p>");
    EXPECT_EQ(out.substr(0, 8), "<p>xxxxx");
    EXPECT_EQ(out.substr(out.size() - 14), "x@@4 Maple</p>");
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{
                  "Macro expansion stopped at @@4: a definition brings back its own call "
                  "without end"});
}

TEST_F(Lines, SelfCallingSnippetStops) {
    st.site.user_strings[kDollar][7] = "$$7[]";
    EXPECT_EQ(expand("a $$7[] b !!1[x|y]"), "a $$7[] b <a href=\"x\">y</a>");
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{
                  "Macro expansion stopped at $$7: a definition brings back its own call "
                  "without end"});
}

TEST_F(Lines, GrowingSelfReferenceStopsAtTheLineLimit) {
    st.site.user_strings[kPercent][3] = std::string(500, 'y') + "%%3";
    const std::string out = expand("%%3");
    EXPECT_GT(out.size(), kSixteenBitLimit);
    EXPECT_LT(out.size(), kSixteenBitLimit + 600);
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{"Macro expansion stopped at %%3: the line has grown "
                                       "longer than 32767 characters"});
}

// A user string that comes back through the popup or the image swap it brings in is a loop,
// not a long line; the loop stops as a growing line does and the later steps go on.
TEST_F(Lines, CallBroughtBackThroughAnotherFamilyIsALoop) {
    const struct {
        UserTable table;
        const char* value;
        const char* marker;
    } loops[] = {
        {kAtAt, "!!swap[a|@@4|n|o|1|2|t]", "@@4"},
        {kAtAt, "!!pop[w|@@4.htm|4|3]", "@@4"},
        {kAtAt, "!!pop[@@4.htm]", "@@4"},
        {kAtAt, "@@4!!swap[a|l|n|o|1|2|t]", "@@4"},
        {kPercent, "!!swap[%%4|l|n|o|1|2|t]", "%%4"},
    };
    for (const auto& c : loops) {
        st.site.user_strings[c.table][4] = c.value;
        st.macros.warning_given = false;
        site.reporter.messages.clear();
        const std::string in = std::string("<p>") + c.marker + " {{x}}</p>";
        const std::string out = expand(in);
        EXPECT_GT(out.size(), kSixteenBitLimit) << "definition: " << c.value;
        EXPECT_EQ(out.substr(0, 3), "<p>") << "definition: " << c.value;
        EXPECT_EQ(out.substr(out.size() - 8), " [x]</p>") << "definition: " << c.value;
        EXPECT_EQ(site.reporter.messages,
                  std::vector<std::string>{std::string("Macro expansion stopped at ") + c.marker +
                                           ": a definition brings back its own call without "
                                           "end"})
            << "definition: " << c.value;
    }
}

TEST_F(Lines, StringInASnippetCallOfItselfIsALoop) {
    // The snippet call is written as it stands (its step has run), so the user string comes
    // back inside it.
    st.site.user_strings[kAtAt][4] = "!!1[q|@@4]";
    // The loop stops after 1000 rounds more than the 14 characters could hold calls.
    std::string want = "<p>";
    for (int i = 0; i < 1004; ++i) want += "!!1[q|";
    want += "@@4" + std::string(1004, ']') + " </p>";
    EXPECT_EQ(expand("<p>@@4 @@9</p>"), want);
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{
                  "Macro expansion stopped at @@4: a definition brings back its own call "
                  "without end"});
}

// Calls of the line's own text that fill it are no loop, even where the swaps that a user
// string brings in make the line grow.
TEST_F(Lines, ManySwapsFromAUserStringFillTheLine) {
    std::string in;
    for (int i = 0; i < 400; ++i) in += "@@5 ";
    const std::string out = expand(in);
    EXPECT_GT(out.size(), kSixteenBitLimit);
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{"Macro expansion stopped at @@5: the line has grown "
                                       "longer than 32767 characters"});
}

TEST_F(Lines, ManyCallsOfOneEntryOnOneLineAreAllExpanded) {
    std::string in, want;
    for (int i = 0; i < 3000; ++i) {
        in += "@@1,";
        want += "Maple,";
    }
    EXPECT_EQ(expand(in), want);
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

}  // namespace
}  // namespace lom
