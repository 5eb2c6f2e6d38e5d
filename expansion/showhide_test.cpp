/*
 * Expands show/hide calls through the whole line expansion and checks the text, the collected ids
 * and the reported messages. The fixture's state lasts from one expand to the next within a test,
 * so ids pile up until the script is written or the page ends. Expected links and blocks come from
 * a helper, except in the first check, which spells the markup out.
 */
#include "expansion/showhide.h"

#include <gtest/gtest.h>

#include "expansion/expandline.h"
#include "expansion/macros.h"
#include "tests/test_site.h"

namespace lom {
namespace {

struct Sections : testing::LineFixture {
    void SetUp() override { set_pages({testing::page_record("dog.htm", "Dogs")}); }
};

std::string section(const std::string& id, const std::string& label) {
    return "<a href=\"javascript:void(0)\" class=\"showhide\" onClick=\"displaySubs('" + id +
           "')\">" + label + "</a>\r\n<div id=\"" + id + "\" style=\"display:none\">";
}

TEST_F(Sections, CallsOpenHiddenBlocksAndCollectTheirIds) {
    EXPECT_EQ(expand("!!showhide[sh1|More info...]"),
              "<a href=\"javascript:void(0)\" class=\"showhide\" "
              "onClick=\"displaySubs('sh1')\">More info...</a>\r\n"
              "<div id=\"sh1\" style=\"display:none\">");
    // The name matches in any letter case, and the text around the call stays in place.
    EXPECT_EQ(expand("<p>!!ShowHide[sh2|Less|ignored] inside</p>"),
              "<p>" + section("sh2", "Less") + " inside</p>");
    EXPECT_EQ(expand("!!showhide[sh1|Again]!!SHOWHIDE[sh3|Three]"),
              section("sh1", "Again") + section("sh3", "Three"));
    // Ids stand in call order over all three lines, and the repeated "sh1" is listed twice rather
    // than merged.
    EXPECT_EQ(st.macros.showhide_ids, "\"sh1\",\"sh2\",\"sh1\",\"sh3\"");
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

// The call copies its label unexpanded; "@@1" and "@TITLE" are replaced by steps that run on the
// line afterwards.
TEST_F(Sections, LabelMayHoldLaterMacros) {
    st.site.user_strings[kAtAt][1] = "Maple";
    st.page.title = "Dogs";
    EXPECT_EQ(expand("!!showhide[s|@@1 @TITLE]"), section("s", "Maple Dogs"));
}

TEST_F(Sections, CallWithoutBarIsReported) {
    // With no bar the whole argument is the id, so the section is still made and listed, with an
    // empty label.
    EXPECT_EQ(expand("!!showhide[lonely]text"), section("lonely", "") + "text");
    EXPECT_EQ(st.macros.showhide_ids, "\"lonely\"");
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{"!!showhide needs an id and a label (id|label): lonely"});
}

// Everything up to the line's end counts as the argument, and the section is made as usual besides
// the message.
TEST_F(Sections, CallWithoutClosingBracketTakesTheRest) {
    EXPECT_EQ(expand("!!showhide[s9|Open me"), section("s9", "Open me"));
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{"Missing closed bracket: s9|Open me"});
}

TEST_F(Sections, ScriptListsTheIdsAndEmptiesTheList) {
    expand("!!showhide[sh1|a]");
    expand("!!showhide[sh2|b]");
    // Drops whatever the page output holds so far, so that the comparison below sees the script
    // alone.
    st.pass.page_out.clear();
    write_showhide_script(st.macros, st.pass);
    EXPECT_EQ(st.pass.page_out,
              "<script type=\"text/javascript\">\r\n"
              "var subs_array = new Array(\"sh1\",\"sh2\");\r\n"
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
              "</script>\r\n");
    EXPECT_EQ(st.macros.showhide_ids, "");
}

// Ending the page drops the ids even when no script was written, so "late" cannot reach the next
// page's list.
TEST_F(Sections, EndOfPageEmptiesTheList) {
    expand("!!showhide[late|x]");
    end_page_macros(st.macros);
    EXPECT_EQ(st.macros.showhide_ids, "");
}

}  // namespace
}  // namespace lom
