#include "expansion/navigation.h"

#include <gtest/gtest.h>

#include "expansion/expandline.h"
#include "tests/test_site.h"

namespace lom {
namespace {

PageRecord page(const char* file, const char* title) { return testing::page_record(file, title); }

/// Three pages; dog.htm (id dogid, group 0_1_3_2) is written unless a test says otherwise.
struct Nav : testing::LineFixture {
    void SetUp() override {
        PageRecord dog = page("dog.htm", "Dogs");
        dog.id = "dogid";
        dog.group = "0_1_3_2";
        // Pages count from 1, so the 2 makes dog.htm the current page.
        set_pages({page("index.htm", "Home"), dog, page("cat.htm", "Cats")}, 2);
        auto& u = st.site.user_strings;
        u[kYesNo][1] = "<b>!2</b>|<a href=\"!1.htm\">!2</a>";
        u[kYesNo][3] = "only yes";
        // Its yes-text brings in a group call after the group pass is over, so that call stays as
        // written while @@1 still becomes Maple.
        u[kYesNo][4] = "?!9[x] @@1|no";
        u[kYesNo][5] = "YES !1|NO !1";
        u[kGroup][1] = "BOTH !2|GROUP !2|NO !2|unused";
        u[kGroup][3] = "a|b";
        u[kGroup][4] = "??5[dog]|g|n";
        u[kAtAt][1] = "Maple";
        u[kAtAt][2] = "??1[dog|D]";
    }
};

struct Case {
    int page;
    const char* in;
    const char* out;
};

TEST_F(Nav, YesNoAndGroupCalls) {
    // An argument fills its placeholder whether or not it matched: on cat.htm the id dogid does
    // not match, so the no-text links to "ID:dogid.htm". Names and ids match in exact case; only
    // the ID: mark may be in either case.
    const Case cases[] = {
        {2, "??1[index|START]", "<a href=\"index.htm\">START</a>"},
        {1, "??1[index|START]", "<b>START</b>"},
        {2, "??1[dog|DOGS]", "<b>DOGS</b>"},
        {2, "??1[dog.htm|DOGS]", "<b>DOGS</b>"},
        {2, "??1[Dog|DOGS]", "<a href=\"Dog.htm\">DOGS</a>"},
        {2, "??1[ID:dogid|D]", "<b>D</b>"},
        {2, "??1[id:dogid|D]", "<b>D</b>"},
        {2, "??1[ID:DOGID|D]", "<a href=\"ID:DOGID.htm\">D</a>"},
        {3, "??1[ID:dogid|D]", "<a href=\"ID:dogid.htm\">D</a>"},
        {2, "??1[dog|]", "<b>&nbsp;</b>"},
        {2, "??1[dog]", "<b>!2</b>"},
        {2, "??1(dog|D]", "<b>D</b>"},
        {2, "<li>??1[cat|C]</li><li>??1[dog|D]</li>",
         "<li><a href=\"cat.htm\">C</a></li><li><b>D</b></li>"},
        {2, "?!1[0_1_3*|dog]", "BOTH dog"},
        {2, "?!1[0_1_3*|dog.htm]", "BOTH dog.htm"},
        {2, "?!1[0_1_3*|dog.html]", "BOTH dog.html"},
        {2, "?!1[0_1_3*|dog.txt]", "GROUP dog.txt"},
        {2, "?!1[0_1_3*|cat]", "GROUP cat"},
        {2, "?!1[0_1*|x]", "GROUP x"},
        {2, "?!1[0_1_3_2|dog]", "BOTH dog"},
        {2, "?!1[0_1_3_2|dog.htm]", "GROUP dog.htm"},
        {2, "?!1[0_1_3_2|ID:dogid]", "BOTH ID:dogid"},
        {2, "?!1[0_1_3|dog]", "NO dog"},
        {2, "?!1[0_2|dog]", "NO dog"},
        {2, "?!1[0_1_3_2|]", "GROUP &nbsp;"},
        // A page without a group line belongs to the group of its own file stem.
        {3, "?!1[cat|cat]", "BOTH cat"},
        {3, "?!1[ca*|cat.htm]", "BOTH cat.htm"},
        // Group texts are made before yes/no texts, and both before the user strings.
        {2, "?!4[0_1_3*|dog]", "YES dog"},
        {2, "??4[dog]", "?!9[x] Maple"},
        {2, "@@2", "??1[dog|D]"},
    };
    for (const Case& c : cases) {
        st.page.index = c.page;
        EXPECT_EQ(expand(c.in), c.out) << "input: " << c.in << " on page " << c.page;
    }
    // The messages pile up over the loop, so this one check covers all the cases.
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

TEST_F(Nav, MissingYesNoDefinitionBlanksTheLine) {
    EXPECT_EQ(expand("before ??2[dog|D] after"), "");
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{
                  "You're missing ?? = in the _html.txt file: \r\nbefore ??2[dog|D] after"});
}

TEST_F(Nav, MissingGroupDefinitionBlanksTheLine) {
    EXPECT_EQ(expand("<p>?!2[x|y] ??1[dog|D]</p>"), "");
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{"You're missing a ?! = in the _html.txt file"});
}

TEST_F(Nav, MissingBracketTakesTheRest) {
    // The argument runs to the end of the line and would take in a closing tag as well; the input
    // has none.
    EXPECT_EQ(expand("<p>??1[dog|D"), "<p><b>D</b>");
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{"Missing closed bracket: dog|D"});
}

struct Flawed {
    const char* in;
    const char* out;
    const char* message;
};

TEST_F(Nav, FlawedDefinitionsAndCallsAreReported) {
    // A flawed entry or call still gives a text: "a|b" leaves the third text empty, so group 0_2
    // gives nothing, and a call without arguments falls to the no-text with its placeholders
    // unfilled.
    const Flawed cases[] = {
        {"??3[dog]", "only yes", "The ??3 = definition has no |: only yes"},
        {"<i>??3[cat]</i>", "<i></i>", "The ??3 = definition has no |: only yes"},
        {"?!3[0_2|dog]", "", "The ?!3 = definition needs three parts (both|group|none): a|b"},
        {"?!3[0_1_3_2|cat]", "b", "The ?!3 = definition needs three parts (both|group|none): a|b"},
        {"?!1[0_1_3_2]", "GROUP !2", "The ?!1 call needs a group and a page: ?!1[0_1_3_2]"},
        {"?!1[]", "NO !2", "The ?!1 call needs a group and a page: ?!1[]"},
        {"??1[]", "<a href=\"!1.htm\">!2</a>", "The ??1 call names no page: ??1[]"},
    };
    for (const Flawed& c : cases) {
        // Cleared for each case, as the fixture keeps both from one expand to the next.
        st.macros.warning_given = false;
        site.reporter.messages.clear();
        EXPECT_EQ(expand(c.in), c.out) << "input: " << c.in;
        EXPECT_EQ(site.reporter.messages, std::vector<std::string>{c.message}) << "input: " << c.in;
    }
}

}  // namespace
}  // namespace lom
