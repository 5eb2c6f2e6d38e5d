/*
 * Runs lines holding popup, mail, swap and show/hide calls through the fixture's expand and
 * compares the resulting markup, and in most tests the reported messages too. Most tests walk a
 * table of inputs against one macro state, so popup numbers and used picture names carry over from
 * one case to the next. Where a test needs the state of a new page it calls end_page_macros, and
 * where it needs a further message it clears warning_given itself. Reordering cases can therefore
 * change the expected names.
 */
#include "expansion/links.h"

#include <gtest/gtest.h>

#include "expansion/expandline.h"
#include "expansion/macros.h"
#include "tests/test_site.h"

namespace lom {
namespace {

// The framework builds a new fixture object and calls SetUp for each test, so every test begins
// with this one page.
struct Links : testing::LineFixture {
    void SetUp() override { set_pages({testing::page_record("dog.htm", "Dogs")}); }
};

// Written out again because the constants in links.cpp are local to that file; a change there must
// be repeated here. The trailing comma is needed, as "width=" follows directly.
constexpr const char* kFull =
    "resizable=yes,scrollbars=yes,status=yes,toolbar=yes,location=yes,directories=yes,"
    "menubar=yes,";
constexpr const char* kPlain = "resizable=yes,scrollbars=yes,status=yes,";

// Builds the opening tag of a popup link, without link text or closing tag, which a case appends
// itself. The values go in unescaped, so it suits only cases without quotes or backslashes; `size`
// is the whole "width=...,height=..." text.
std::string tag(const std::string& window, const std::string& address, const std::string& features,
                const std::string& size) {
    return "<a href=\"" + address + "\" onClick=\"" + window + "=window.open('', '" + window +
           "','" + features + size + "');" + window + ".focus()\" target=\"" + window + "\">";
}

struct Case {
    const char* in;
    std::string out;
};

TEST_F(Links, Popups) {
    // The order counts: each one-part call takes the next number, so the second case, with two
    // calls, uses popwin2 and popwin3. Calls that name their window leave the counter alone.
    // Features are read only from exactly five parts, which is why "full|x", making six, falls
    // back to the plain ones. The "{}" in "4{}5" comes out as a bar yet does not split the width
    // in two.
    const Case cases[] = {
        {"!!pop[dog.htm]",
         "<a href=\"dog.htm\" onClick=\"popwin1=window.open('', 'popwin1','resizable=yes,"
         "scrollbars=yes,status=yes,toolbar=yes,location=yes,directories=yes,menubar=yes,"
         "width=800,height=600');popwin1.focus()\" target=\"popwin1\">"},
        {"a !!POP[cat.asp?x=1] b !!pop[http://x] c",
         "a " + tag("popwin2", "cat.asp?x=1", kFull, "width=800,height=600") + " b " +
             tag("popwin3", "http://x", kFull, "width=800,height=600") + " c"},
        {"!!pop[http://www.example.com/!]",
         tag("popwin4", "http://www.example.com/", kFull, "width=800,height=600") +
             "example.com</a>"},
        {"!!pop[page.htm!] more",
         tag("popwin5", "page.htm", kFull, "width=800,height=600") + "page.htm</a> more"},
        {"!!Pop[win|page.htm|400|300]Text</a>",
         "<a href=\"page.htm\" onClick=\"win=window.open('', 'win','resizable=yes,"
         "scrollbars=yes,status=yes,width=400,height=300');win.focus()\" "
         "target=\"win\">Text</a>"},
        {"!!pop[w|p.htm|4|3|FULL]", tag("w", "p.htm", kFull, "width=4,height=3")},
        {"!!pop[w|p.htm|4|3|toolbar=no]", tag("w", "p.htm", "toolbar=no,", "width=4,height=3")},
        {"!!pop[w|p.htm|4|3|toolbar=no,]", tag("w", "p.htm", "toolbar=no,", "width=4,height=3")},
        {"!!pop[w|p.htm|4|3|]", tag("w", "p.htm", kPlain, "width=4,height=3")},
        {"!!pop[w|p.htm|4|3|full|x]", tag("w", "p.htm", kPlain, "width=4,height=3")},
        {"!!pop[w|p.htm|4{}5|3]", tag("w", "p.htm", kPlain, "width=4|5,height=3")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expand(c.in), c.out) << "input: " << c.in;
    }
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
    // Ending the page sets the counter back, so the next simple popup is popwin1 again instead of
    // popwin6.
    end_page_macros(st.macros);
    EXPECT_EQ(expand("!!pop[dog.htm]"), tag("popwin1", "dog.htm", kFull, "width=800,height=600"));
}

struct Flawed {
    const char* in;
    std::string out;
    const char* message;
};

TEST_F(Links, FlawedPopupsAreReported) {
    // A call that fits no form is reported but still written, with every value left empty.
    const std::string empty = tag("", "", "", "width=,height=");
    const Flawed cases[] = {
        {"a !!pop[w|p.htm|4] b", "", "You messed up your !!pop"},
        {"a !!pop[w|p.htm] b", "", "You messed up your !!pop"},
        {"a !!pop[Http://x] b", "a " + empty + " b", "Something's wrong here: Http://x"},
        {"a !!Pop[] b", "a " + empty + " b", "Something's wrong here: !!Pop[]"},
        {"a !!pop[dog.htm", "a " + tag("popwin1", "dog.htm", kFull, "width=800,height=600"),
         "Missing closed bracket: dog.htm"},
    };
    for (const Flawed& c : cases) {
        // Only the first message is shown until this flag is cleared; without the reset the later
        // cases would report nothing.
        st.macros.warning_given = false;
        site.reporter.messages.clear();
        EXPECT_EQ(expand(c.in), c.out) << "input: " << c.in;
        EXPECT_EQ(site.reporter.messages, std::vector<std::string>{c.message}) << "input: " << c.in;
    }
}

TEST_F(Links, MailLinks) {
    // The address is cut at the first "@" and at the first dot after it, so the ending keeps its
    // own dots: "jo", "mail" and "example.co.uk".
    const std::string open =
        "<a href=\"*\" onmouseover=\"this.href='mailto:jo'+'@'+'mail'+'.'+'example.co.uk'\" "
        "onfocus=\"this.href='mailto:jo'+'@'+'mail'+'.'+'example.co.uk'\">";
    const Case cases[] = {
        {"<p>!!mailto[jo@mail.example.co.uk]Write</a></p>", "<p>" + open + "Write</a></p>"},
        {"!!MailTo[jo@mail.example.co.uk!]",
         open + "jo<!--z-->@<!--z-->mail<!--z-->.<!--z-->example.co.uk</a>"},
        {"a!!mailto[nobody]b", "ab"},
        {"!!mailto[jo@a.b@c.d]",
         "<a href=\"*\" onmouseover=\"this.href='mailto:jo'+'@'+'a'+'.'+'b'\" "
         "onfocus=\"this.href='mailto:jo'+'@'+'a'+'.'+'b'\">"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expand(c.in), c.out) << "input: " << c.in;
    }
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

TEST_F(Links, MailAddressWithoutDotVanishes) {
    // Only the call goes, which leaves both spaces around it. The dot is looked for before the "!"
    // is taken off, so the message still shows it.
    EXPECT_EQ(expand("a !!mailto[jo@host!] b"), "a  b");
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{"No dot after the @ in the mail address: jo@host!"});
}

// The link, pictures and sizes are fixed, so a case using this must pass the same ones; only the
// final picture name and the alt text vary.
std::string swap_tag(const std::string& image, const char* alt = "The fox") {
    return "<a href=\"fox.htm\" onMouseOver=\"document." + image + ".src='b.gif'\" " +
           "onMouseOut=\"document." + image + ".src='a.gif'\"><img name=\"" + image +
           "\" src=\"a.gif\" width=\"40\" height=\"30\" border=\"0\" alt=\"" + alt + "\"></a>";
}

TEST_F(Links, ImageSwaps) {
    // Checks the helper against markup written out in full, since the comparisons below rely on
    // it.
    EXPECT_EQ(swap_tag("imagefx"),
              "<a href=\"fox.htm\" onMouseOver=\"document.imagefx.src='b.gif'\" "
              "onMouseOut=\"document.imagefx.src='a.gif'\"><img name=\"imagefx\" src=\"a.gif\" "
              "width=\"40\" height=\"30\" border=\"0\" alt=\"The fox\"></a>");
    // Takes the name imagefx for this page. In the next line fx therefore becomes imagefx_2, and
    // the alias fx_2, whose own name is now taken, becomes imagefx_2_2. The eighth part, "extra",
    // is ignored.
    EXPECT_EQ(expand("<p>!!swap[fx|fox.htm|a.gif|b.gif|40|30|The fox]</p>"),
              "<p>" + swap_tag("imagefx") + "</p>");
    // A name the page has used already gets a number, also against one an author wrote.
    EXPECT_EQ(expand("!!SWAP[fx|fox.htm|a.gif|b.gif|40|30|The fox|extra]!!swap[fx_2|fox.htm|"
                     "a.gif|b.gif|40|30|The fox]"),
              swap_tag("imagefx_2") + swap_tag("imagefx_2_2"));
    EXPECT_EQ(expand("!!swap[gx|fox.htm|a.gif|b.gif|40|30|G]"), swap_tag("imagegx", "G"));
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
    // Each page names its pictures afresh.
    end_page_macros(st.macros);
    // The four missing parts are filled in empty, so the mouse-over picture, sizes and alt text
    // are blank. The name is plain imagefx again because the page was ended.
    EXPECT_EQ(expand("!!swap[fx|fox.htm|a.gif]"),
              "<a href=\"fox.htm\" onMouseOver=\"document.imagefx.src=''\" "
              "onMouseOut=\"document.imagefx.src='a.gif'\"><img name=\"imagefx\" src=\"a.gif\" "
              "width=\"\" height=\"\" border=\"0\" alt=\"\"></a>");
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{"!!swap needs seven parts (alias|link|image|mouse-over "
                                       "image|width|height|alt): fx|fox.htm|a.gif"});
}

TEST_F(Links, LatePopupsComeFromVariables) {
    st.site.records[1].var1 = "!!pop[cat.htm]";
    // The call enters the line with the variable's text, after the first popup step has passed,
    // and is picked up by expand_late_popups.
    EXPECT_EQ(expand("@VAR1"), tag("popwin1", "cat.htm", kFull, "width=800,height=600"));
    // A mail call brought in by a variable is written as it stands.
    st.site.records[1].var2 = "!!mailto[a@b.c]";
    EXPECT_EQ(expand("@VAR2"), "!!mailto[a@b.c]");
}

// An author's value inside a script string must not end that string: "'" and "\" are escaped
// for the script, and '"' is written as &quot; so that the attribute goes on.
TEST_F(Links, ValuesInScriptStringsAreEscaped) {
    // Only values inside script strings are escaped: the swap's image is it\'s.gif in the handler
    // but it's.gif in src, and the visible mail address keeps its plain apostrophe.
    const Case cases[] = {
        {"!!mailto[o'brien@example.ie!]",
         "<a href=\"*\" onmouseover=\"this.href='mailto:o\\'brien'+'@'+'example'+'.'+'ie'\" "
         "onfocus=\"this.href='mailto:o\\'brien'+'@'+'example'+'.'+'ie'\">"
         "o'brien<!--z-->@<!--z-->example<!--z-->.<!--z-->ie</a>"},
        {"!!mailto[a\\b\"c@x.org]",
         "<a href=\"*\" onmouseover=\"this.href='mailto:a\\\\b&quot;c'+'@'+'x'+'.'+'org'\" "
         "onfocus=\"this.href='mailto:a\\\\b&quot;c'+'@'+'x'+'.'+'org'\">"},
        {"!!SWAP[pic|a.htm|it's.gif|on\\\"x.gif|10|20|Alt]",
         "<a href=\"a.htm\" onMouseOver=\"document.imagepic.src='on\\\\&quot;x.gif'\" "
         "onMouseOut=\"document.imagepic.src='it\\'s.gif'\"><img name=\"imagepic\" "
         "src=\"it's.gif\" width=\"10\" height=\"20\" border=\"0\" alt=\"Alt\"></a>"},
        {"!!pop[w|p.htm|4'|3|a\\b]",
         "<a href=\"p.htm\" onClick=\"w=window.open('', 'w','a\\\\b,width=4\\',height=3');"
         "w.focus()\" target=\"w\">"},
        {"!!showhide[it's|Label]",
         "<a href=\"javascript:void(0)\" class=\"showhide\" onClick=\"displaySubs('it\\'s')\">"
         "Label</a>\r\n<div id=\"it's\" "
         "style=\"display:none\">"},
    };
    for (const Case& c : cases) EXPECT_EQ(expand(c.in), c.out) << "input: " << c.in;
    // The id list uses double-quoted strings, so the apostrophe stays bare here although the
    // handler above escapes it.
    EXPECT_EQ(st.macros.showhide_ids, "\"it's\"");
    // The second id joins the first after a comma, with its quote and its backslash each given a
    // backslash.
    expand("!!showhide[q\"\\|L]");
    EXPECT_EQ(st.macros.showhide_ids, "\"it's\",\"q\\\"\\\\\"");
}

}  // namespace
}  // namespace lom
