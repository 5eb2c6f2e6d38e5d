#include "expansion/expandline.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "expansion/linecontext.h"
#include "generator/runstate.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using testing::TestSite;
using Lines = std::vector<std::string>;

TEST(Derivations, FileNameRules) {
    EXPECT_EQ(filestem("dir/sub\\page.old.htm"), "page");
    EXPECT_EQ(filestem("page"), "page");
    EXPECT_EQ(filestem("a\\b/c.htm"), "c");
    EXPECT_EQ(stripdots("../page.htm"), "page.htm");
    // A leading ".." costs a name its first three characters, whatever the third one is, so here
    // the "p" goes too.
    EXPECT_EQ(stripdots("..page.htm"), "age.htm");
    EXPECT_EQ(stripdots("./page.htm"), "./page.htm");
    EXPECT_EQ(sitepath("index.htm"), "");
    // The comparison with "index" minds case, so this name gets the slash like an ordinary page.
    EXPECT_EQ(sitepath("Index.htm"), "/Index.htm");
    EXPECT_EQ(sitepath("about.htm"), "/about.htm");
    EXPECT_EQ(quotetitle("a \"b\""), "a &quot;b&quot;");
    EXPECT_EQ(spaceencode("a b  c"), "a%20b%20%20c");
}

struct Case {
    int page;
    std::string_view in, want;
};

// The site: index (Home), about, ../up/page, last; the lines below stand in the bodies.
constexpr Case kCases[] = {
    {2, "@VAR1|@VAR2", "v1 About us|two"},
    {2, "@PF", "?d=site&f=about.htm&t=About%20us"},
    {2, "@title @TITLES @Title", "About us About usS About us"},
    {2, "@ROOT/x", "http://example.org/x"},
    {2, "@FILE @FILENAME", "about aboutNAME"},
    {2, "@THIS @THISSTRIP @THISDIR @THISTITLE", "about.htm about site Listed about"},
    {2, "@SITETHIS", "/about.htm"},
    {1, "[@SITETHIS]", "[]"},
    {1, "@PREV @PREVTITLE @PREVNO", "index.htm Return to Start index"},
    {4, "@NEXT @NEXTTITLE @NEXTNO", "index.htm Return to Start index"},
    {2, "@PREV|@NEXT|@PREVTITLE|@NEXTTITLE", "index.htm|up/page.htm|Home|Up"},
    {4, "@PREV @PREVNO", "up/page.htm page"},
    {3, "@THIS", "../up/page.htm"},
    {3, "@XOFY_X-/@XOFY_Y- @XOFY_X/@XOFY_Y", "2/3 3/4"},
    {2, "@HTMASP.@ASPHTM", "htm.htm"},
    {2, "@TODAY @YEAR", "March 5, 2004 2004"},
    {2, "@font|@vfont",
     "<font face=\"geneva,arial,helvetica,helv\" size=\"2\">|<font "
     "face=\"verdana,geneva,arial,helvetica,helv\" size=\"1\">"},
    {2, "<STYLE>", "<style type=\"text/css\">"},
    {2, "@printclose",
     "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td align=\"right\"><font "
     "face=\"verdana\" size=\"1\"><a href=\"javascript:this.print()\">PRINT</a> | <a "
     "href=\"javascript:this.close()\">CLOSE</a></font></td></tr></table>"},
    {2, "@nothing @ @@", "@nothing @ @@"},
    // "{}" goes first, so "{{}}" keeps its outer braces.
    {2, "{{word}} a{}b {{}}", "[word] a|b {|}"},
    {2, "<option value=\"about.htm\">About", "<option value=\"about.htm\" selected>About"},
    {2, "<option value=\"other.htm\">Other", "<option value=\"other.htm\">Other"},
    {3, "<option value=\"up/page.htm\">Up", "<option value=\"up/page.htm\" selected>Up"},
    {2, "   <option value=\"about.htm\">x", "   <option value=\"about.htm\">x"},
    {2, "dir1:first pass only", "first pass only"},
    {2, "asp:<p>dropped", ""},
};

TEST(ExpandLine, BuiltInVariablesOnTheirPages) {
    TestSite site;
    site.fs.add_dir("/up");
    site.add("_template.txt", "<!--BODY HERE-->\n");
    std::string bodies[5];
    // Lines are collected per page in table order, which lets the check below pair outputs with
    // cases by counting alone. A case that expects an empty line still takes its place in the
    // count.
    for (const Case& c : kCases) bodies[c.page] += std::string(c.in) + "\n";
    // The var1 value holds @TITLE, so the first case also shows that a later row replaces a name
    // which an earlier value brought in.
    site.add("_html.txt",
             "@ROOT = http://example.org\n"
             "@FILE = index\n@TITLE = Home\n@ID = x\n" +
                 bodies[1] +
                 "@FILE = about\n@TITLE = About us\n@CROSS = Listed about\n@VAR1 = v1 @TITLE\n"
                 "@VAR2 = two\n" +
                 bodies[2] + "@FILE = ../up/page\n@TITLE = Up\n@ID = x\n" + bodies[3] +
                 "@FILE = last\n@TITLE = Last\n@ID = x\n" + bodies[4]);
    site.doit();
    ASSERT_TRUE(site.reporter.messages.empty()) << site.reporter.messages[0];
    const char* files[] = {"", "/site/index.htm", "/site/about.htm", "/up/page.htm",
                           "/site/last.htm"};
    Lines got[5];
    for (int p = 1; p <= 4; ++p) {
        got[p] = split_lines(site.file(files[p]));
        // The marker line, and the emptied directive lines that follow the title line.
        got[p].erase(got[p].begin(), got[p].begin() + (p == 2 ? 3 : 1));
    }
    std::size_t next[5] = {};
    for (const Case& c : kCases) {
        ASSERT_LT(next[c.page], got[c.page].size()) << c.in;
        EXPECT_EQ(got[c.page][next[c.page]++], c.want) << c.in << " on page " << c.page;
    }
}

TEST(ExpandLine, VariableOrder) {
    // "@VAR1" comes before "@TITLE": a var1 value can use the title, not the other way.
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = a\n@TITLE = T @VAR1\n@VAR1 = [@TITLE]\n@VAR1 and @TITLE\n");
    site.doit();
    // The @VAR1 row gives "[@TITLE] and @TITLE", then the @TITLE row puts "T @VAR1" in both
    // places. The @VAR1 row has had its turn by then, so those two names stay in the output.
    EXPECT_EQ(site.file("/site/a.htm"), testing::crlf("<!--BODY HERE-->\n[T @VAR1] and T @VAR1\n"));
}

TEST(ExpandLine, PassPrefixesInTheAspPass) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@ASP = out\n@FILE = a\n@TITLE = A\nasp:<p>x</p>\nDIR1:y\nHTM:z\n");
    site.doit();
    // The first pass strips DIR1: and empties the ASP: and HTM: lines; the second does the
    // reverse. An emptied line directly after the title leaves no line in the output, while one
    // further down leaves an empty line.
    EXPECT_EQ(site.file("/site/a.htm"), testing::crlf("<!--BODY HERE-->\ny\n\n"));
    EXPECT_EQ(site.file("/site/out/a.asp"), testing::crlf("<!--BODY HERE-->\n<p>x</p>\n\nz\n"));
}

// The one-walk form of the variable step must give what the plain row-by-row form gives, also
// where values bring in names or names are made of text and values.
TEST(ReplaceBuiltins, OneWalkEqualsRowByRow) {
    // Fragments such as "@TI" with "TLE" and "<sty" with "le>" let names arise across the border
    // of text and value. With var1 as "@TI", "@VAR1TLE" becomes "@TITLE", which a later row
    // replaces; with var1 as "TLE", "@TI@VAR1" gets there from the other side.
    const char* tokens[] = {"@TITLE", "@title",     "@TI",     "TLE",   "@THIS", "@THISTITLE",
                            "@PREV",  "@PREVTITLE", "@NEXTNO", "@VAR1", "@VAR2", "<style>",
                            "<sty",   "le>",        "<p>",     "@",     "@@",    "x",
                            " ",      "@XOFY_X-",   "@XOFY_X", "-",     "@FILE", "NAME",
                            "@font",  "@vfont",     "@FONT",   "<",     "@ROOT", "S"};
    // The draws below pass 11 for the size of this list, so the two must change together.
    const char* values[] = {"",       "plain",    "@TI", "TLE", "<sty",     "le>",
                            "@TITLE", "<i>x</i>", "@",   "@@1", "a<style>b"};
    // A fixed seed gives the same lines on each run, so a failure can be repeated. The draw uses
    // the upper bits, as the low bits of such a generator repeat after short periods.
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // Short lines mix the tokens every way; long ones have thousands of names in one line.
    constexpr int kShortRounds = 20000;
    for (int round = 0; round < kShortRounds + 40; ++round) {
        TestSite site;
        RunState& st = site.st();
        PageRecord a = testing::page_record("a.htm", values[next(11)]);
        a.var1 = values[next(11)];
        a.var2 = values[next(11)];
        testing::set_pages(st, {a}, 1, values[next(11)]);
        // The page after the last one is a page of its own here, not the start page.
        st.site.records.back() = testing::page_record("b.htm", "B");
        st.site.root_value = values[next(11)];
        std::string line;
        const unsigned n = round < kShortRounds ? 1 + next(8) : 1000 + next(4000);
        for (unsigned i = 0; i < n; ++i) line += tokens[next(std::size(tokens))];
        LineContext cx = line_context(st);
        std::string want = line;
        replace_builtins_by_row(want, cx);
        std::string got = line;
        replace_builtins(got, cx);
        ASSERT_EQ(got, want) << "line: " << line << " title: " << st.page.title
                             << " var1: " << st.site.records[1].var1;
    }
}

TEST(ReportOnce, OneMessageUntilTheNextReset) {
    TestSite site;
    RunState& st = site.st();
    LineContext cx = line_context(st);
    cx.origin = Origin{st.intern_file("_html.txt"), 7};
    reportonce(cx, "first");
    // The first call set warning_given, which holds this one back.
    reportonce(cx, "second");
    EXPECT_EQ(site.reporter.messages, (Lines{"_html.txt:7: first"}));
    // Clearing the flag lets the next message through, as a run reset does.
    st.macros.warning_given = false;
    reportonce(cx, "third");
    EXPECT_EQ(site.reporter.messages.back(), "_html.txt:7: third");
}

// A list marker line is emptied and named, so that the page writer puts the list in its place.
struct ListMarkers : testing::LineFixture {};

TEST_F(ListMarkers, MarkerLinesNameTheirList) {
    set_pages({testing::page_record("a.htm", "A")});
    // DIR1: is stripped before the marker comparison, so the marker behind it counts. In the first
    // pass an ASP: line is emptied and left before that comparison, so its marker does not. The
    // comparison takes the whole line, so one trailing blank is enough to miss.
    const struct {
        std::string_view in;
        ListHere want;
    } cases[] = {
        {"<!--TOC HERE-->", ListHere::kToc},
        {"<!--toc here-->", ListHere::kToc},
        {"<!--SITEMAPHERE-->", ListHere::kSitemap},
        {"DIR1:<!--SITEMAPHERE-->", ListHere::kSitemap},
        {"ASP:<!--TOC HERE-->", ListHere::kNone},
        {"<!--TOC HERE--> ", ListHere::kNone},
        {"@TITLE", ListHere::kNone},
    };
    for (const auto& c : cases) {
        std::string line(c.in);
        LineContext cx = line_context(st);
        EXPECT_EQ(expandline(line, {}, cx), c.want) << c.in;
        if (c.want != ListHere::kNone) {
            EXPECT_EQ(line, "") << c.in;
        }
    }
}

TEST(ExpandLine, OverlongLinesAreLeftAsTheyStand) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    // With 40006 characters the line is over the limit of 32767. The @TITLE at its start would be
    // replaced if the variable step ran, so its survival shows that the line was left early.
    std::string long_line = "@TITLE" + std::string(40000, 'x');
    site.add("_html.txt", "@FILE = a\n@TITLE = A\n" + long_line + "\n@TITLE\n");
    site.doit();
    // The @TITLE on the following line becomes "A": skipping one line does not affect the next.
    EXPECT_EQ(site.file("/site/a.htm"), testing::crlf("<!--BODY HERE-->\n" + long_line + "\nA\n"));
    EXPECT_EQ(site.reporter.messages,
              (Lines{"_html.txt:3: Line longer than 32767 characters is written without "
                     "expansion"}));
}

// Markers are looked for many characters at a time: each family must be found at every place
// of a line, across the steps of the scan (a marker split between two steps too) and in the
// characters after the last whole step, in the page bodies and in the template. A lone
// character that could begin a marker ("%") stands just before it in a second line, so that a
// step that took only its first candidate would miss the marker.
TEST(ExpandLine, MarkersAreFoundAtEveryPlaceOfALine) {
    const struct {
        std::string_view in, want;
    } markers[] = {
        {"!!1[x]", "<i>x</i>"},
        {"$$1[y]", "<b>y</b>"},
        {"?!1[g|p]", "N"},
        {"??1[q]", "Nq"},
        {"@TITLE", "T"},
        {"@@1", "one"},
        {"%%1", "two"},
        {"<style>", "<style type=\"text/css\">"},
        {"<STYLE>", "<style type=\"text/css\">"},
        {"{{w}}", "[w]"},
        {"x}}", "x]"},
    };
    // Three whole steps of sixteen characters and a rest after them.
    constexpr std::size_t kLength = 50;
    // The lines without and with the decoy, each with what it becomes, and the pair lines.
    std::string lines[3], want[3];
    for (std::size_t at = 0; at <= kLength; ++at) {
        for (const auto& m : markers) {
            for (std::size_t d = 0; d < 2; ++d) {
                if (d > at) continue;
                const std::string before = std::string(at - d, 'a') + std::string(d, '%');
                const std::string after(kLength - at, 'b');
                lines[d] += before + std::string(m.in) + after + "\n";
                want[d] += before + std::string(m.want) + after + "\n";
            }
        }
        // A pair opens only at the start of a line, which no step of the scan decides.
        const std::string pair = std::string(at, 'a') + "[[1" + std::string(kLength - at, 'b');
        lines[2] += pair + "\n";
        want[2] += (at == 0 ? "<div>" : pair) + "\n";
    }
    lines[2] += "]]\n";
    want[2] += "</div>\n";
    const std::string all = lines[0] + lines[1] + lines[2];
    TestSite site;
    // Each part of the template holds no more than its 1000 lines.
    site.add("_template.txt", lines[0] + "<!--BODY HERE-->\n" + lines[1] + lines[2]);
    site.add("_html.txt",
             "@@1 = one\n%%1 = two\n!!1 = <i>!1</i>\n$$1 = <b>!1</b>\n??1 = Y!1|N!1\n"
             "?!1 = B|G|N\n[[1 = <div>|</div>\n@FILE = a\n@TITLE = T\n" +
                 all);
    site.doit();
    ASSERT_TRUE(site.reporter.messages.empty()) << site.reporter.messages[0];
    EXPECT_EQ(site.file("/site/a.htm"), testing::crlf(want[0] + "<!--BODY HERE-->\n" + want[0] +
                                                      want[1] + want[2] + want[1] + want[2]));
}

TEST(ExpandLine, LinesThatExpandToThemselves) {
    const std::string_view plain[] = {
        "<p>Line 0 of the body text of this page, long enough to look like prose.</p>",
        "<!-- a comment -->",
        "Hello!",
        "50% off",
        "a $ sign",
        "why?",
        "!?",
        "?%",
        "</div>",
        "<p class=\"nav\"><a href=\"a.htm\">a</a></p>",
        "[x]",
        "]",
        "   <option value=\"a\">x"};
    const std::string_view expanded[] = {
        "",
        "@TITLE",
        "write to me@example.org",
        "a{b",
        "}",
        "x!!x",
        "$$x",
        "?!",
        "??x",
        "50%%",
        "@@",
        "<span>",
        "<Style>",
        "<sup>",
        "[[x",
        "]]",
        "<option value=\"a\">x",
        "DIR1:x",
        "asp:x",
        "HTM:x",
        "<!--TOC HERE-->",
        "<!--sitemaphere-->",
        std::string_view(),
    };
    std::string body;
    for (std::string_view line : plain) {
        EXPECT_TRUE(expands_to_itself(line)) << line;
        body += std::string(line) + "\n";
    }
    for (std::string_view line : expanded) EXPECT_FALSE(expands_to_itself(line)) << line;
    EXPECT_FALSE(expands_to_itself(std::string(40000, 'x')));
    // What is taken to expand to itself must do so, in the body and in the template.
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n" + body);
    site.add("_html.txt", "@FILE = a\n@TITLE = T\n" + body);
    site.doit();
    EXPECT_EQ(site.file("/site/a.htm"), testing::crlf("<!--BODY HERE-->\n" + body + body));
}

// The scan for markers takes a line in steps of sixteen characters and looks at the character
// after each "<"; a marker must count at every place of a line of every length, the last
// place and a step's border among them.
TEST(ExpandLine, MarkersCountAtEveryPlaceOfEveryLength) {
    const std::string_view markers[] = {"!!", "$$", "?!", "??", "@", "%%", "<s", "<S", "{", "}"};
    const std::string_view harmless[] = {"<", "<p", "!", "$", "?", "%", "s"};
    // A line of "a" with one piece at one place.
    auto with = [](std::size_t length, std::size_t at, std::string_view piece) {
        std::string line(length, 'a');
        return line.replace(at, piece.size(), piece);
    };
    for (std::size_t length = 1; length <= 70; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (std::string_view m : markers) {
                if (at + m.size() > length) continue;
                EXPECT_FALSE(expands_to_itself(with(length, at, m)));
            }
            for (std::string_view h : harmless) {
                if (at + h.size() > length) continue;
                EXPECT_TRUE(expands_to_itself(with(length, at, h)));
            }
        }
    }
}

}  // namespace
}  // namespace lom
