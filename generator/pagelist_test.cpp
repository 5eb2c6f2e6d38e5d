/*
 * Checks how a page list's bytes become the line array, and how that array becomes page records
 * and bodies. Reading has to run before parsing, because parsing walks the array that reading left
 * in the shared RunState; `Parsed` does both in that order and keeps a copy of the lines from in
 * between. Tests that need include files, directories or a second run set up a TestSite themselves
 * and call the two steps directly. Failures are checked through the reporter's messages together
 * with the page counts or the array left behind. The last part compares lines prepared ahead from
 * the bytes with those from a plain read.
 */
#include "generator/pagelist.h"

#include <gtest/gtest.h>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/reporter.h"
#include "generator/build.h"
#include "generator/pagewriter.h"
#include "generator/runstate.h"
#include "generator/template.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using testing::native_seps;
using testing::TestSite;

/// Reads and parses a page list as the first pass does.
struct Parsed {
    // The files and the new-year choice are set before reading, since the reader already decides
    // which sections to keep. The results of both steps are ignored here, so a failing list still
    // gives an object whose messages and counts can be looked at.
    explicit Parsed(std::string_view page_list, bool new_year = false) {
        site.add("_html.txt", page_list);
        site.add("_template.txt", "<!--BODY HERE-->\n");
        site.st().options.new_year = new_year;
        readpagelist(site.st());
        // Copied into strings of their own before parsing runs, so `lines()` shows what the reader
        // kept, whatever the parser changes afterwards.
        for (const PageLine& l : st().site.pagelist) read_lines.emplace_back(l.text);
        parsepagelist(site.st());
    }
    RunState& st() { return site.st(); }
    /// The stored lines of page k, end marker included.
    std::vector<std::string> body(int page) {
        // Page 0 is the head, the lines before the first "@FILE". Slots count from 1, so
        // `body(1)[1]` is slot 2.
        std::vector<std::string> out;
        // The loop has no upper bound: it ends only at the end marker, so ask only for a page that
        // parsing has closed with one.
        for (int slot = 1;; ++slot) {
            out.emplace_back(st().site.body_slot(page, slot).text);
            if (out.back() == kEndMarker) return out;
        }
    }
    /// The page-list line array as the reader left it.
    const std::vector<std::string>& lines() const { return read_lines; }
    TestSite site;
    std::vector<std::string> read_lines;
};

using Lines = std::vector<std::string>;

TEST(Fixbreaks, LineBreaksThenLiteralPairs) {
    EXPECT_EQ(fixbreaks("a<>b~~c"), "a\r\nb<>c");
    // Shows the order of the two replacements: with "~~" replaced first, the text would be "<><>"
    // and end as two line breaks.
    EXPECT_EQ(fixbreaks("~~<>"), "<>\r\n");
    // The pair is found at offset 1. The outer brackets stay, and the break between them keeps
    // them from forming a new pair.
    EXPECT_EQ(fixbreaks("<<>>"), "<\r\n>");
}

// Offsets decide what a definition is: the slot character stands at offset 2, "=" at 4 and the
// value starts at 6. So "@@01= Home" goes to slot 0, with the "1" at offset 3 ignored, and a
// letter goes to slot 0 too.
TEST(PageList, DefinitionsByCharacterPosition) {
    struct Case {
        std::string_view line;
        int table;
        int slot;
        std::string want;
    } cases[] = {
        {"@@1 = Home", kAtAt, 1, "Home"},
        {"@@01= Home", kAtAt, 0, "Home"},
        {"??3 = a|b", kYesNo, 3, "a|b"},
        {"%%9 = 50%", kPercent, 9, "50%"},
        {"!!2 = <b>!1</b>", kSnippet, 2, "<b>!1</b>"},
        {"[[4 = <ul>|</ul>", kPair, 4, "<ul>|</ul>"},
        {"?!5 = a|b|c", kGroup, 5, "a|b|c"},
        {"$$6 = x<>y", kDollar, 6, "x\r\ny"},
        {"@@x = letter slot", kAtAt, 0, "letter slot"},
        {"@@7 =", kAtAt, 7, ""},
    };
    for (const Case& c : cases) {
        Parsed p(std::string(c.line) + "\n");
        EXPECT_EQ(p.st().site.user_strings[c.table][c.slot], c.want) << c.line;
        // A definition line stays in the head's body as written, unlike directives such as
        // "@noindex", whose lines are emptied.
        EXPECT_EQ(p.body(0), (Lines{std::string(c.line), std::string(kEndMarker)})) << c.line;
    }
    // Here "=" stands at offset 3, so the line is no definition and slot 1 stays empty.
    Parsed none("@@1= Home\n");
    EXPECT_EQ(none.st().site.user_strings[kAtAt][1], "");
}

// Slot 1 is defined on both sides of the title to tell the two moments apart. "@@2" has no
// definition and becomes nothing, which leaves the space at the end of "Welcome to Oak and ".
TEST(PageList, TheLastDefinitionWinsAndTitlesSeeAllOfThem) {
    Parsed p(
        "@@1 = Oak\n"
        "@FILE = a\n"
        "@TITLE = Welcome to @@1 and @@2\n"
        "@@1 = Maple\n");
    EXPECT_EQ(p.st().site.user_strings[kAtAt][1], "Maple");
    // The title column is made while parsing, before the later definition.
    EXPECT_EQ(p.st().site.record(1).title, "Welcome to Oak and ");
    EXPECT_EQ(titlestrings(p.st().site, "Welcome to @@1"), "Welcome to Maple");
}

TEST(PageList, TitlestringsPutsEachSlotInOnce) {
    Parsed p("@@3 = x@@3\n@@1 = @@2\n@@2 = two\n");
    // The "@@3" inside slot 3's own value is not replaced again, so a definition that names itself
    // cannot go on forever.
    EXPECT_EQ(titlestrings(p.st().site, "a @@3 b"), "a x@@3 b");
    // Slots are put in from 1 upwards: "@@1" becomes "@@2", which slot 2's turn then makes "two".
    EXPECT_EQ(titlestrings(p.st().site, "@@1"), "two");
    // What slot 1 puts in is seen by slot 2.
    EXPECT_EQ(titlestrings(p.st().site, "@@2@@1"), "twotwo");
    // Slot 0 is never put in, so "@@0" stays. "@@10" is read as "@@1" followed by "0": it becomes
    // "@@20", then "two0".
    EXPECT_EQ(titlestrings(p.st().site, "@@0 @@10"), "@@0 two0");
}

TEST(PageList, FileNamesAndTheStartPage) {
    Parsed p(
        "@FILE = about\n@TITLE = About\n"
        "@FILE =  keep.html \n@TITLE = Keep\n"
        "@FILE = about.HTM\n@TITLE = Case\n"
        "@FILE = movie.asf\n@TITLE = Movie\n");
    ASSERT_EQ(p.st().site.page_count, 4);
    ASSERT_EQ(p.st().site.page_total, 4);
    EXPECT_EQ(p.st().site.record(1).file, "about.htm");
    // The spaces around the name are dropped, but ".html" does not count as a finished ending, and
    // neither does ".HTM" in the next row; both get ".htm" added. ".asf" is left alone.
    EXPECT_EQ(p.st().site.record(2).file, "keep.html.htm");
    EXPECT_EQ(p.st().site.record(3).file, "about.HTM.htm");
    EXPECT_EQ(p.st().site.record(4).file, "movie.asf");
    EXPECT_EQ(p.st().site.record(0).file, "index.htm");
    EXPECT_EQ(p.st().site.record(0).title, "Return to Start");
    // The start page is stored twice, in row 0 and in the row after the last page: with 4 pages
    // that is row 5.
    EXPECT_EQ(p.st().site.record(5).file, "index.htm");
    EXPECT_EQ(p.st().site.record(5).title, "Return to Start");
}

// The list has one page, so the start page's second copy is in row 2.
TEST(PageList, StartFilePrefersHtmlThenAsp) {
    TestSite site;
    site.add("_html.txt", "@FILE = a\n@TITLE = A\n");
    site.add("index.asp", "");
    readpagelist(site.st());
    parsepagelist(site.st());
    EXPECT_EQ(site.st().site.record(2).file, "index.asp");
    // "index.asp" is still there, so the second run shows that "index.html" goes before it, and
    // that the choice is made afresh on the same state.
    site.add("index.html", "");
    readpagelist(site.st());
    parsepagelist(site.st());
    EXPECT_EQ(site.st().site.record(0).file, "index.html");
}

TEST(PageList, AspPassAddsAsp) {
    TestSite site;
    site.add("_html.txt", "@FILE = about\n@TITLE = About\n");
    site.st().pass.asp_pass = true;
    readpagelist(site.st());
    parsepagelist(site.st());
    EXPECT_EQ(site.st().site.record(1).file, "about.asp");
}

// Emptied lines keep their slots, so "body" is still in slot 11, after eight empty ones. "@FILE"
// and "@TITLE" keep their text, and so does "@ROOT" in the head.
TEST(PageList, DirectivesFillTheRecordAndEmptyTheirLines) {
    Parsed p(
        "@ROOT = http://x\n"
        "@FILE = a\n"
        "@TITLE = The title\n"
        "@noindex\n"
        "@KEYWORDS = k1, k2\n"
        "@DESCRIPTION = About a\n"
        "@ID = main\n"
        "@GROUP = g1\n"
        "@VAR1 = one<>two\n"
        "@VAR2 = ~~\n"
        "@TIGHTPRINT extra\n"
        "body\n");
    const PageRecord& r = p.st().site.record(1);
    EXPECT_EQ(p.st().site.root_value, "http://x");
    EXPECT_EQ(r.title, "The title");
    EXPECT_TRUE(p.st().site.noindex[1]);
    EXPECT_EQ(r.keywords, "k1, k2");
    EXPECT_EQ(r.description, "About a");
    EXPECT_EQ(r.id, "main");
    EXPECT_EQ(r.group, "g1");
    EXPECT_EQ(r.var1, "one\r\ntwo");
    EXPECT_EQ(r.var2, "<>");
    // Text after the directive's name, here "extra", does not stop it from being recognised.
    EXPECT_EQ(r.style, PageStyle::kTightPrint);
    EXPECT_EQ(p.body(1), (Lines{"@FILE = a", "@TITLE = The title", "", "", "", "", "", "", "", "",
                                "body", std::string(kEndMarker)}));
    EXPECT_EQ(p.body(0), (Lines{"@ROOT = http://x", std::string(kEndMarker)}));
}

TEST(PageList, StyleDirectives) {
    struct Case {
        std::string_view line;
        PageStyle style;
        std::string_view target;
    } cases[] = {
        {"@NOTEMPLATE", PageStyle::kNoTemplate, ""},
        {"@nobodytemplate", PageStyle::kNoBodyTemplate, ""},
        {"@TIGHTNOTEMPLATE", PageStyle::kTightNoTemplate, ""},
        {"@NAKED", PageStyle::kNaked, ""},
        {"@TEMPLATETOP", PageStyle::kTemplateTop, ""},
        {"@TEMPLATEBOTTOM", PageStyle::kTemplateBottom, ""},
        {"@REDIRECT|newpage.htm", PageStyle::kRedirect, "newpage.htm"},
        {"@REDIRECT2|newpage.htm", PageStyle::kRedirect2, "newpage.htm"},
        {"@REDIRECT", PageStyle::kRedirect, ""},
    };
    for (const Case& c : cases) {
        // "@NAKED" comes first so that the other rows also show a later style replacing an earlier
        // one. The "@REDIRECT2" row makes sure that it is not taken for "@REDIRECT", of which it
        // is a longer form.
        Parsed p("@FILE = a\n@TITLE = A\n@NAKED\n" + std::string(c.line) + "\n");
        EXPECT_EQ(p.st().site.record(1).style, c.style) << c.line;
        EXPECT_EQ(p.st().site.record(1).redirect_target, c.target) << c.line;
    }
}

TEST(PageList, CrossSetsTheListedTitleOnly) {
    Parsed p("@@1 = X\n@FILE = a\n@TITLE = Own @@1\n@CROSS = Listed @@1\n");
    EXPECT_EQ(p.st().site.record(1).title, "Listed @@1");
    // The stored "@TITLE" line keeps both its own wording and its "@@1"; only the record's title
    // has changed.
    EXPECT_EQ(p.body(1)[1], "@TITLE = Own @@1");
}

// Before the first "@FILE" the current row is 0, which later also holds the start page. Filling in
// the start page's file name must not wipe what the head's directives put there.
TEST(PageList, HeadDirectivesActOnRowZero) {
    Parsed p("@VAR1 = head\n@FILE = a\n@TITLE = A\n");
    EXPECT_EQ(p.st().site.record(0).var1, "head");
    EXPECT_EQ(p.st().site.record(0).file, "index.htm");
}

TEST(PageList, CommentsSkipSectionsAndNewYearSections) {
    Parsed p(
        ";@FILE = x\n"
        "a\n"
        "@@STOP here\n"
        "skipped\n"
        "@@start\n"
        "after start\n"
        "@@EOY\n"
        "new year\n"
        "@@eoy\n"
        "z\n");
    // With new-year sections off, a section and its two markers shrink to one empty line, while a
    // skip section leaves nothing. The ";" line is dropped before parsing, so its "@FILE" makes no
    // page.
    EXPECT_EQ(p.lines(), (Lines{"a", "after start", "", "z"}));
    EXPECT_EQ(p.st().site.page_count, 0);

    Parsed on("@@EOY\na\nb\n@@EOY\nz\n", true);
    // With sections on, both markers become empty lines and the lines between them stay.
    EXPECT_EQ(on.lines(), (Lines{"", "a", "b", "", "z"}));

    Parsed last("x\n@@stop\ny\n@@start");
    // A "@@start" on the last line, here without a line end, does end the section but stays in the
    // array as text.
    EXPECT_EQ(last.lines(), (Lines{"x", "@@start"}));
}

TEST(PageList, MissingStartEndsReadingWithNoPages) {
    Parsed p("@FILE = a\n@TITLE = A\n@@stop\nx\n");
    EXPECT_EQ(p.site.reporter.messages, (Lines{"_html.txt:3: Missing @@start"}));
    EXPECT_TRUE(p.lines().empty());
    EXPECT_EQ(p.st().site.page_total, 0);
}

TEST(PageList, IncludeFilesWithMarks) {
    TestSite site;
    site.add("_html.txt",
             "a\nASP:++extra.txt\n++more.txt\nb\nHtm:++inc.txt\ndir1:++inc.txt\nASP:text\n");
    site.add("extra.txt", "x\n;comment\n++nested.txt\n");
    site.add("inc.txt", "i\n");
    site.add("more.txt", "y\n@@EOY\nsection\n@@EOY\nz\n@@stop\nq\n@@start\nw\n");
    readpagelist(site.st());
    Lines got;
    for (const PageLine& l : site.st().site.pagelist) got.emplace_back(l.text);
    // A mark on an include is put, in capitals, before the lines that come from it. Includes are
    // followed one level deep: "++nested.txt" stays as text. In "more.txt" the switched-off
    // new-year section leaves no empty line, unlike in the main file.
    EXPECT_EQ(got, (Lines{"a", "ASP:x", "ASP:++nested.txt", "y", "z", "w", "b", "HTM:i", "DIR1:i",
                          "ASP:text"}));
    // Index 1 is "ASP:x". Its origin is the included file's own line, not the line of "_html.txt"
    // that named the file, so later messages point to where the text stands.
    EXPECT_EQ(*site.st().site.pagelist[1].origin.file, "extra.txt");
    EXPECT_EQ(site.st().site.pagelist[1].origin.line, 1);
    // "nested.txt" was never added, so following that line would have been reported as a missing
    // file.
    EXPECT_TRUE(site.reporter.messages.empty());
}

TEST(PageList, NewYearSectionsInIncludeFiles) {
    struct Case {
        std::string_view include;
        bool new_year;
        Lines want;
    } cases[] = {
        {"@@EOY\na\nb\n@@EOY\n", false, {}},
        {"@@EOY\na\nb\n@@EOY\n", true, {"", "a", "b", ""}},
        {"x\n@@EOY\na\n", false, {"x"}},
        {"@@EOY\na\n@@EOY\nafter\n", false, {"after"}},
    };
    // A section that is never closed runs to the end of the include file: with sections off, only
    // "x" is left of the third case.
    for (const Case& c : cases) {
        TestSite site;
        site.add("_html.txt", "++inc.txt\n");
        site.add("inc.txt", c.include);
        site.st().options.new_year = c.new_year;
        readpagelist(site.st());
        Lines got;
        for (const PageLine& l : site.st().site.pagelist) got.emplace_back(l.text);
        EXPECT_EQ(got, c.want) << c.include;
    }
}

TEST(PageList, MissingIncludeAbortsReading) {
    Parsed p("@FILE = a\n@TITLE = A\n++nothere.txt\n");
    EXPECT_EQ(p.site.reporter.messages,
              (Lines{"_html.txt:3: File nothere.txt not found... aborting"}));
    EXPECT_EQ(p.st().site.page_total, 0);
}

TEST(PageList, BlockTagsInIncludeFilesAreRefused) {
    TestSite site;
    site.add("_html.txt", "++inc.txt\n");
    site.add("inc.txt", "<kqquiz1>\n");
    readpagelist(site.st());
    EXPECT_EQ(site.reporter.messages,
              (Lines{"inc.txt:1: You can't do <kq... stuff inside ++ files -- sorry!"}));
    // The tag is reported, yet the line stays as text and the array is not emptied, unlike after a
    // missing include.
    ASSERT_EQ(site.st().site.pagelist.size(), 1u);
    EXPECT_EQ(site.st().site.pagelist[0].text, "<kqquiz1>");
}

TEST(PageList, OutputDirectories) {
    Parsed p("@ASP = out\n@HTM = \\htm\\sub\n@FILE = a\n@TITLE = A\n");
    EXPECT_TRUE(p.st().site.asp_dir_set);
    EXPECT_EQ(p.st().site.asp_dir, native_seps("out/"));
    EXPECT_TRUE(p.site.fs.is_dir("/site/out"));
    // Only the last level is created.
    EXPECT_FALSE(p.st().site.htm_dir_set);
    // "/htm" does not exist, so "sub" cannot be created in it. The failure stops parsing, and the
    // page further down is not counted although "@ASP" had already taken effect.
    EXPECT_EQ(p.site.reporter.messages,
              (Lines{"_html.txt:2: Illegal path: " + native_seps("/htm/sub/")}));
    EXPECT_EQ(p.st().site.page_total, 0);
}

// "@DIR1" does not create its directory, as "@ASP" does: without "web" on the file system the path
// is refused.
TEST(PageList, PrimaryDirectoryMustExist) {
    Parsed p("@DIR1 = web\n@FILE = a\n@TITLE = A\n");
    EXPECT_EQ(p.site.reporter.messages,
              (Lines{"_html.txt:1: Illegal path: " + native_seps("web/")}));
    EXPECT_EQ(p.st().site.page_total, 0);

    TestSite site;
    site.fs.add_dir("/site/web");
    site.add("_html.txt", "@dir1 =  web \n@FILE = a\n@TITLE = A\n");
    readpagelist(site.st());
    parsepagelist(site.st());
    EXPECT_EQ(site.st().site.primary_dir, native_seps("web/"));
    EXPECT_EQ(site.st().site.page_total, 1);

    // An empty value becomes a lone separator and is refused, not taken as the current directory.
    Parsed empty("@ASP =\n");
    EXPECT_EQ(empty.site.reporter.messages,
              (Lines{"_html.txt:1: Illegal path: " + native_seps("/")}));
}

// Makes one page of exactly `lines` lines, for 2 or more. The two directive lines count, so the
// filling starts at 3: 4999 gives 4997 lines of "x".
std::string entry_of(int lines) {
    std::string s = "@FILE = big\n@TITLE = Big\n";
    for (int i = 3; i <= lines; ++i) s += "x\n";
    return s;
}

// The end marker takes a slot too: 4999 lines and the marker fill the 5000 slots, and one more
// line is too many.
TEST(PageList, FiveThousandLinesOnOnePage) {
    Parsed fits(entry_of(4999));
    EXPECT_TRUE(fits.site.reporter.messages.empty());
    EXPECT_EQ(fits.st().site.page_total, 1);

    Parsed over(entry_of(5000));
    EXPECT_EQ(over.site.reporter.messages,
              (Lines{"_html.txt:5000: More than 5000 lines on a single output file exceeds "
                     "current program limit!"}));
    EXPECT_EQ(over.st().site.page_total, 0);
    // `page_count` has already counted the page that was begun, while `page_total` stays 0 when
    // parsing stops.
    EXPECT_EQ(over.st().site.page_count, 1);
}

TEST(PageList, NineHundredNinetyNinePages) {
    std::string s;
    for (int i = 1; i <= 999; ++i) s += "@FILE = p" + std::to_string(i) + "\n@TITLE = P\n";
    Parsed fits(s);
    EXPECT_TRUE(fits.site.reporter.messages.empty());
    EXPECT_EQ(fits.st().site.page_total, 999);
    // The start page's second copy needs a row beyond the last page, so 999 pages use row 1000.
    EXPECT_EQ(fits.st().site.record(1000).title, "Return to Start");

    Parsed over(s + "@FILE = one-more\n");
    EXPECT_EQ(over.site.reporter.messages,
              (Lines{"_html.txt:1999: More than 999 pages exceeds current program limit!"}));
    EXPECT_EQ(over.st().site.page_total, 0);
}

TEST(PageList, LineLimitStopsReading) {
    TestSite site;
    std::string body;
    for (int i = 0; i < 32768; ++i) body += "l\n";
    site.add("_html.txt", body);
    readpagelist(site.st());
    EXPECT_EQ(site.reporter.messages,
              (Lines{"_html.txt:32768: More than 32767 lines in the page list exceeds current "
                     "program limit!"}));
    EXPECT_TRUE(site.st().site.pagelist.empty());
}

TEST(PageList, HeadOnlyGivesNoPages) {
    Parsed p("@@1 = x\nhead line\n");
    EXPECT_EQ(p.st().site.page_total, 0);
    // With no pages, the row after the last one is row 1.
    EXPECT_EQ(p.st().site.record(1).title, "Return to Start");
    EXPECT_EQ(p.st().site.record(0).title, "Return to Start");
}

TEST(PageList, FinishedBlockMarkupIsNeitherDirectiveNorExpanded) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "");
    RunState& st = site.st();
    resetrun(st);
    // The array is filled by hand, after the reset, because no block maker runs here. The third
    // value marks a line as verbatim.
    st.site.pagelist = {{"@FILE = a", {}, false},
                        {"@TITLE = A", {}, false},
                        {"@FILE = not a page @TITLE {}", {}, true},
                        {"@@1 = not a definition", {}, true},
                        {"@TITLE {}", {}, false}};
    parsepagelist(st);
    ASSERT_EQ(st.site.page_total, 1);
    EXPECT_EQ(st.site.user_strings[kAtAt][1], "");
    readtemplate(st);
    writepages(st);
    // Both verbatim lines come out as written, while the same "@TITLE {}" on an ordinary line
    // becomes "A |".
    EXPECT_EQ(site.file("/site/a.htm"),
              testing::crlf("<!--BODY HERE-->\n@FILE = not a page @TITLE {}\n"
                            "@@1 = not a definition\nA |\n"));
}

/// Hands the page list's bytes to `prepare_pagelist` as a read ahead does, with the new-year
/// choice of the time it was asked for.
class PreparingFileSystem : public MemoryFileSystem {
  public:
    using MemoryFileSystem::MemoryFileSystem;
    bool read_prepared(const std::string& path, std::string& out, Prepared& prepared,
                       std::string* reason) const override {
        // Cleared first, so a failed read or another file hands over no lines left from an earlier
        // call.
        prepared.reset();
        if (!read(path, out, reason)) return false;
        if (path == "_html.txt") prepared = prepare_pagelist(out, new_year);
        made = prepared.has_value();
        return true;
    }
    // Set apart from the run's own option, so that a test can make the two disagree.
    bool new_year = false;
    // Tells whether the latest successful read handed lines over; mutable because the const read
    // sets it.
    mutable bool made = false;
};

/// The page-list line array and the messages of reading `bytes`, each line as
/// "FILE:LINE:VERBATIM:TEXT".
struct ReadLines {
    std::vector<std::string> lines, messages;
    bool ok = false;
};

// Builds a fresh run for each call, so nothing carries over but the file system. The lines are
// copied into strings because the run's state ends with the function.
ReadLines read_lines(MemoryFileSystem& fs, std::string_view bytes, bool new_year) {
    fs.add_file("/site/_html.txt", std::string(bytes));
    // Present for every case, so that the include cases read to the end instead of stopping at a
    // missing file.
    fs.add_file("/site/inc.txt", "included\r\n");
    CollectingReporter reporter;
    Settings settings;
    Build build(fs, reporter, settings, "/config/", testing::test_clock());
    RunState& st = build.state();
    st.options.new_year = new_year;
    ReadLines out;
    out.ok = readpagelist(st);
    for (const PageLine& l : st.site.pagelist) {
        out.lines.push_back((l.origin.file != nullptr ? *l.origin.file : "?") + ":" +
                            std::to_string(l.origin.line) + ":" + (l.verbatim ? "v" : "-") + ":" +
                            std::string(l.text) + (l.text.data() == nullptr ? "<none>" : ""));
    }
    out.messages = reporter.messages;
    return out;
}

TEST(PageList, LinesMadeAheadAreTheLinesTheReaderKeeps) {
    // One line end more than the limit, so the reader refuses the list; both ways must then give
    // the same message and result.
    const std::string many(kSixteenBitLimit + 1, '\n');
    struct Case {
        std::string what, bytes;
        bool made;  // false: a line needs more than the bytes, and the reader reads them itself
    } cases[] = {
        {"pages", "@@1 = Home\r\n@FILE = a\r\n@TITLE = A @@1\r\n<p>body</p>\r\n", true},
        {"every line end, none at the end", "a\r\nb\rc\nd\n\r\n\n\re", true},
        {"an empty file", "", true},
        {"empty lines", "\r\n\r\n\r\n", true},
        {"comments", ";one\r\n@FILE = a\r\n;two\r\nbody", true},
        {"a skip section", "a\r\n@@stop\r\nhidden\r\n@@START\r\nafter\r\nb", true},
        {"a skip section ended by the last line", "a\r\n@@stop\r\nhidden\r\n@@start", true},
        {"a skip section right after one", "@@stop\r\nx\r\n@@start\r\n@@stop\r\ny", true},
        {"a new-year section", "a\r\n@@EOY\r\nnext year\r\n@@eoy\r\nb", true},
        {"an unclosed new-year section", "a\r\n@@EOY\r\nnext year", true},
        {"a marked line that names no include", "ASP:text\r\nDIR1:+x", true},
        {"an include", "a\r\n++inc.txt\r\nb", false},
        {"an include marked for server pages", "a\r\nasp:++inc.txt", false},
        {"an include marked for the HTM pass", "a\r\nHTM:++inc.txt", false},
        {"an include marked for the first pass", "a\r\nDir1:++inc.txt", false},
        {"a block", "a\r\n<kqtimeline>\r\n</kqtimeline>\r\nb", false},
        {"a skip section without its end", "a\r\n@@stop\r\nb", false},
        {"more lines than a page list may hold", many, false},
    };
    for (const Case& c : cases) {
        for (const bool new_year : {false, true}) {
            MemoryFileSystem plain("/site/");
            const ReadLines want = read_lines(plain, c.bytes, new_year);
            PreparingFileSystem ahead("/site/");
            ahead.new_year = new_year;
            const ReadLines got = read_lines(ahead, c.bytes, new_year);
            // Without this check, a `prepare_pagelist` that never made any lines would pass the
            // comparisons below, since the reader would then do the work itself.
            EXPECT_EQ(ahead.made, c.made) << c.what;
            EXPECT_EQ(got.ok, want.ok) << c.what;
            EXPECT_EQ(got.lines, want.lines) << c.what << ", new year " << new_year;
            EXPECT_EQ(got.messages, want.messages) << c.what;
            // Lines made for the other choice of new-year sections are not taken.
            ahead.new_year = !new_year;
            // The run keeps its own choice while the lines are made for the opposite one. The two
            // new-year cases would give different lines if those were taken.
            const ReadLines other = read_lines(ahead, c.bytes, new_year);
            EXPECT_EQ(other.lines, want.lines) << c.what << ", made for new year " << !new_year;
        }
    }
}

TEST(PageList, MissingPageList) {
    TestSite site;
    readpagelist(site.st());
    // There is no line to point to, so this message has no file and line in front.
    EXPECT_EQ(site.reporter.messages, (Lines{"Oops! _html.txt doesn't exist!"}));
}

}  // namespace
}  // namespace lom
