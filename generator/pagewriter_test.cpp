/*
 * Checks the page writer at two levels. The text helpers are called directly with tables of inputs
 * and expected strings; the page tests put a template and a source text into a test site, run doit
 * and compare the finished files, the reported messages, the number of writes or the upload list.
 * A site lives for one test or one loop round, so what carries over between two doit calls on it
 * is part of what is being checked. Expected page text is written with plain newlines and passed
 * through crlf, since pages end their lines in CR LF.
 */
#include "generator/pagewriter.h"

#include <gtest/gtest.h>

#include "generator/parsedsite.h"
#include "generator/runstate.h"
#include "generator/template.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using testing::crlf;
using testing::native_seps;
using testing::TestSite;
using Lines = std::vector<std::string>;

// A "<" counts as a tag start when a ">" follows it: "x < y" stays whole, and in "a > b <i>c</i>"
// the first ">" survives because no "<" comes before it. A bare "<" or ">" is kept as it is, not
// turned into an entity.
TEST(Qtitle, StripsTagsAndEscapes) {
    struct Case {
        std::string_view in, want;
    } cases[] = {
        {"Tom & Jerry \"Live\"", "Tom &amp; Jerry &quot;Live&quot;"},
        {"a <i>b</i> c", "a b c"},
        {"a > b <i>c</i>", "a > b c"},
        {"x < y", "x < y"},
        {"<b><i>both</i></b>", "both"},
    };
    for (const Case& c : cases) EXPECT_EQ(qtitle(c.in), c.want) << c.in;
}

// Small words go when they stand between other words, in either case: "of", "the" and "AND"
// vanish, yet the leading "The" stays. Repeats are not merged, and of the two inner "a" in "a a a
// b" just one goes, which gives "a,a,b". In the second case the punctuation becomes blanks and
// "and" leaves one blank behind, so three blanks stand before "Peas", and the two left after
// folding become two commas.
TEST(Titlekeywords, WordList) {
    struct Case {
        std::string_view in, want;
    } cases[] = {
        {"The Story of the Old Mill", "The,Story,Old,Mill"},
        // One pass of blank folding leaves a run of three blanks as two.
        {"Fish, Chips: and; Peas", "Fish,Chips,,Peas"},
        {"Tom & \"Jerry\"", "Tom,Jerry"},
        {"Cats AND Dogs", "Cats,Dogs"},
        {"a a a b", "a,a,b"},
        {"<b>Bold</b> is it", "Bold,it"},
    };
    for (const Case& c : cases) EXPECT_EQ(titlekeywords(c.in), c.want) << c.in;
}

// The html element of the template top gives the head block its language; nothing that is no
// plain language tag is copied.
TEST(Headblock, LanguageOfTheTemplate) {
    // The tag and attribute names match in any case and the value may have double, single or no
    // quotes, but its own case is kept, as in "de-CH". A longer tag name such as "htmlx" does not
    // match, nor does a lang on the body element.
    const struct {
        std::vector<const char*> top;
        const char* lang;
    } cases[] = {
        {{"<!doctype html>", "<html lang=\"en\">", "<head>"}, "en"},
        {{"<HTML class=x LANG='de-CH'><head>"}, "de-CH"},
        {{"<html lang=fr>"}, "fr"},
        {{"<html>", "<body lang=\"en\">"}, ""},
        {{"<htmlx lang=\"en\">"}, ""},
        {{"<html lang=\"@@1\">"}, ""},
        {{"<html lang=\"en\" onload=\"x\">"}, "en"},
        {{"<html lang=\"\">"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::vector<StoredLine> top;
        for (const char* text : c.top) top.push_back({text, {}});
        // The failure text shows the last top line; the case without lines has none, and back() on
        // an empty vector is undefined.
        EXPECT_EQ(template_language(top), c.lang) << (c.top.empty() ? "" : c.top.back());
    }
    EXPECT_EQ(headblock(PageStyle::kNoBodyTemplate, "T", "de"),
              "<html lang=\"de\">\r\n<head>\r\n<title>T</title>\r\n</head>\r\n");
    // The same language must arrive through a full build: a page with @NOTEMPLATE leaves out the
    // template's text but still takes "nl" from its html element.
    TestSite site;
    site.add("_template.txt", "<html lang=\"nl\">\n<!--BODY HERE-->\n</html>\n");
    site.add("_html.txt", "@FILE = n\n@TITLE = N\n@NOTEMPLATE\nbody\n");
    site.doit();
    EXPECT_EQ(site.file("/site/n.htm"), headblock(PageStyle::kNoTemplate, "N", "nl") + "\r\n" +
                                            crlf("body\n</body>\n</html>\n"));
}

// The styles differ in how much they leave open. kNoBodyTemplate stops after the head, so the body
// tag has to come from elsewhere, and kTightPrint leaves its "uber" div open for the page bottom
// to close.
TEST(Headblock, Styles) {
    EXPECT_EQ(headblock(PageStyle::kNaked, "T"), "");
    EXPECT_EQ(headblock(PageStyle::kNoBodyTemplate, "T"),
              "<html>\r\n<head>\r\n<title>T</title>\r\n</head>\r\n");
    EXPECT_EQ(headblock(PageStyle::kNoTemplate, "T"),
              "<html>\r\n<head>\r\n<title>T</title>\r\n</head>\r\n<body bgcolor=#ffffff "
              "text=#000000 link=#0000cc vlink=#551a8b alink=#ff0000>\r\n");
    EXPECT_EQ(headblock(PageStyle::kTightNoTemplate, "T"),
              "<html>\r\n<head>\r\n<title>T</title>\r\n</head>\r\n<body bgcolor=#ffffff "
              "text=#000000 link=#0000cc vlink=#551a8b alink=#ff0000 TOPMARGIN=0 LEFTMARGIN=0 "
              "MARGINHEIGHT=0 MARGINWIDTH=0>\r\n");
    EXPECT_EQ(headblock(PageStyle::kTightPrint, "T"),
              "<html>\r\n<head>\r\n<title>T</title>\r\n<style>\r\n"
              "body {color:black;background:white;}\r\n"
              ".uber {position:absolute;top:0;left:5px;}\r\n"
              ".printclose {text-align:right;font-family:verdana,sans-serif;font-size:8pt;"
              "padding-bottom:8px;}\r\n"
              "@media print {\r\n   .printclose {visibility:hidden}\r\n}\r\n</style>\r\n"
              "</head>\r\n<body>\r\n<div class=\"uber\"><div class=\"printclose\"><a "
              "href=\"javascript:this.print()\">PRINT</a> | <a "
              "href=\"javascript:this.close()\">CLOSE</a></div>");
}

// In the first pass the path is kept and ".htm" is added unless the name already ends in a known
// extension: ".asx" is one, ".asf" is not. The ASP and HTM passes drop the page's own directory
// and use that of the pass. A name that already ends in ".HTM" keeps that ending in the ASP pass
// but is lowercased, "About.HTM" to "about.htm", while the HTM pass leaves its case alone.
TEST(PageWriter, OutputNamesPerPass) {
    struct Case {
        std::string_view file_line;
        int pass;  // 0 first, 1 ASP, 2 HTM
        std::string_view want;
    } cases[] = {
        {"@FILE = about", 0, "/site/about.htm"},
        {"@FILE = sub/page", 0, "/site/sub/page.htm"},
        {"@FILE = keep.HTML", 0, "/site/keep.HTML"},
        {"@FILE = movie.asf", 0, "/site/movie.asf.htm"},
        {"@FILE = list.asx", 0, "/site/list.asx"},
        {"@FILE = Sub/About", 1, "/site/asp/About.asp"},
        {"@FILE = About.HTM", 1, "/site/asp/about.htm"},
        {"@FILE = Sub/About", 2, "/site/htm/About.htm"},
        {"@FILE = Page.TXT", 2, "/site/htm/Page.TXT"},
        {"@FILE = Sub/About.HTM", 1, "/site/asp/about.htm"},
        {"@FILE = Sub/About.HTM", 2, "/site/htm/About.HTM"},
    };
    for (const Case& c : cases) {
        TestSite site;
        // The directory has to exist beforehand: a page in a missing one is reported and skipped,
        // as nodir/b is further down.
        site.fs.add_dir("/site/sub");
        site.add("_template.txt", "<!--BODY HERE-->\n");
        std::string head = c.pass == 0 ? "" : c.pass == 1 ? "@ASP = asp\n" : "@HTM = htm\n";
        site.add("_html.txt", head + std::string(c.file_line) + "\n@TITLE = T\nbody\n");
        site.doit();
        EXPECT_EQ(site.file(std::string(c.want)), crlf("<!--BODY HERE-->\nbody\n"))
            << c.file_line << " pass " << c.pass;
    }
}

// @DIR1 moves the output away from the source directory. In the template @FILE becomes the full
// output path without extension, in native separators, and @THISSTRIP the bare name.
TEST(PageWriter, PrimaryDirectory) {
    TestSite site;
    site.fs.add_dir("/web");
    site.add("_template.txt", "@FILE|@THISSTRIP\n<!--BODY HERE-->\n");
    site.add("_html.txt", "@DIR1 = \\web\n@FILE = about\n@TITLE = T\n");
    site.doit();
    EXPECT_EQ(site.file("/web/about.htm"),
              crlf(native_seps("/web/about") + "|about\n<!--BODY HERE-->\n"));
    EXPECT_EQ(site.file("/site/about.htm"), "<missing>");
}

// Page a covers the body rules in one go: blanks around an include name are ignored, and
// @@ENDOFFILE@@ ends that page's body but not the source, since pages b to d still follow. An
// empty first body line is dropped like an emptied one, as page b shows.
TEST(PageWriter, BodyLines) {
    TestSite site;
    site.add("_template.txt", "top\n<!--BODY HERE-->\nbottom\n");
    site.fs.add_file("table.htm", "<table>\r\n</table>\r\n");
    site.add("_html.txt",
             "@FILE = a\n@TITLE = A\n@ID = gone\n@GROUP = gone too\nthird\n\n!++ table.htm \n"
             "!++missing.htm\n@@ENDOFFILE@@\nnot written\n"
             "@FILE = b\n@TITLE = B\n\nsecond line\n"
             "@FILE = c\n@TITLE = C\n"
             "@FILE = d\n");
    site.doit();
    // The emptied first body line is dropped; an emptied fourth one is written.
    EXPECT_EQ(site.file("/site/a.htm"),
              crlf("top\n<!--BODY HERE-->\n\nthird\n\n<table>\n</table>\n\nbottom\n"));
    EXPECT_EQ(site.file("/site/b.htm"), crlf("top\n<!--BODY HERE-->\nsecond line\nbottom\n"));
    EXPECT_EQ(site.file("/site/c.htm"), crlf("top\n<!--BODY HERE-->\nbottom\n"));
    EXPECT_EQ(site.file("/site/d.htm"), crlf("top\n<!--BODY HERE-->\nbottom\n"));
    // The missing include is reported with its source line, counted from 1, and page a is still
    // written. Page d has no title and no body, and that brings no message.
    EXPECT_EQ(site.reporter.messages, (Lines{"_html.txt:8: File missing.htm not found"}));
    EXPECT_EQ(site.reporter.status_, "4 files written");
}

// The head block title comes from @CROSS when there is one, so page n shows "Listed" and not
// "Own". A naked page gets neither head, bottom nor the extra line end, and @TEMPLATETOP gives the
// same result as an ordinary template page.
TEST(PageWriter, HeadBlockStylesAndBottoms) {
    TestSite site;
    site.add("_template.txt", "top\n<!--BODY HERE-->\nbottom\n");
    site.add("_html.txt",
             "@FILE = n\n@TITLE = Own\n@CROSS = Listed\n@NOTEMPLATE\nbody\n"
             "@FILE = k\n@TITLE = K\n@NAKED\nbody\n"
             "@FILE = p\n@TITLE = P\n@TIGHTPRINT\nbody\n"
             "@FILE = t\n@TITLE = T\n@TEMPLATETOP\nbody\n");
    site.doit();
    // The head block's own line end and the writer's leave an empty line; the emptied
    // fourth line is written as another.
    EXPECT_EQ(site.file("/site/n.htm"), headblock(PageStyle::kNoTemplate, "Listed") + "\r\n" +
                                            crlf("\nbody\n</body>\n</html>\n"));
    EXPECT_EQ(site.file("/site/k.htm"), crlf("body\n"));
    EXPECT_EQ(site.file("/site/p.htm"), headblock(PageStyle::kTightPrint, "P") + "\r\n" +
                                            crlf("body\n</div></body></html>\n"));
    EXPECT_EQ(site.file("/site/t.htm"), crlf("top\n<!--BODY HERE-->\nbody\nbottom\n"));
}

TEST(PageWriter, UnchangedPagesAreNotRewritten) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = a\n@TITLE = A\nx\n@FILE = b\n@TITLE = B\ny\n");
    site.doit();
    // Counts are compared with this value, not with fixed numbers, so writes made by the first
    // build do not matter. The changed source must then add exactly one, for page b.
    const int after_first = site.fs.writes();
    site.doit();
    EXPECT_EQ(site.fs.writes(), after_first);
    site.add("_html.txt", "@FILE = a\n@TITLE = A\nx\n@FILE = b\n@TITLE = B\nchanged\n");
    site.doit();
    EXPECT_EQ(site.fs.writes(), after_first + 1);
}

// One failing page must not stop the build or harm what is on disk: a.htm keeps its old text and
// c.htm is still written. Each message names the line of the page's @FILE entry, here 1 and 4.
TEST(PageWriter, APageThatCannotBeWrittenIsReportedAndSkipped) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.fs.add_file("a.htm", "old good page\r\n");
    site.fs.fail_writes_to("/site/a.htm");
    site.add("_html.txt",
             "@FILE = a\n@TITLE = A\nnew\n@FILE = nodir/b\n@TITLE = B\nx\n@FILE = c\n@TITLE = C\n");
    site.doit();
    EXPECT_EQ(site.reporter.messages,
              (Lines{"_html.txt:1: Cannot write the page file a.htm: No space left on device",
                     "_html.txt:4: Cannot write the page file " + native_seps("nodir/b.htm") +
                         ": No such file or directory"}));
    EXPECT_EQ(site.file("/site/a.htm"), "old good page\r\n");
    EXPECT_EQ(site.file("/site/c.htm"), crlf("<!--BODY HERE-->\n"));
}

TEST(PageWriter, FtpRecordsEachPageOnce) {
    TestSite site;
    site.st().env.ftp_match = true;
    // Both "@@" marks in the template are replaced by the page path relative to the site.
    site.st().env.ftp_template = "put @@ /remote/@@";
    site.st().env.ftp_batch = "/config/guestout2.bat";
    site.fs.add_dir("/config");
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = a\n@TITLE = A\n@FILE = b\n@TITLE = B\n");
    site.doit();
    site.doit();
    EXPECT_EQ(site.file("/config/guestout2.bat"),
              crlf("put a.htm /remote/a.htm\nput b.htm /remote/b.htm\n"));
}

// The upload list is what the build changed: an unchanged rebuild adds nothing, one changed
// page adds its one line, and "every page" is there for those who want the whole list.
TEST(PageWriter, FtpRecordsCreatedAndChangedPages) {
    for (bool all : {false, true}) {
        TestSite site;
        site.st().env.ftp_match = true;
        site.st().env.ftp_template = "put @@";
        site.st().env.ftp_batch = "/config/guestout2.bat";
        site.st().env.ftp_record_all = all;
        site.fs.add_dir("/config");
        site.add("_template.txt", "<!--BODY HERE-->\n");
        site.add("_html.txt", "@FILE = a\n@TITLE = A\n1\n@FILE = b\n@TITLE = B\n2\n");
        site.doit();
        // Lines from earlier runs stay in the batch file, so it is removed before each further
        // build to show what that build alone records.
        site.fs.remove("/config/guestout2.bat");
        site.doit();
        // With nothing changed the batch file is not even created, unless recording of all pages
        // is on.
        EXPECT_EQ(site.file("/config/guestout2.bat"),
                  all ? crlf("put a.htm\nput b.htm\n") : "<missing>")
            << all;
        site.fs.remove("/config/guestout2.bat");
        site.add("_html.txt", "@FILE = a\n@TITLE = A\n1\n@FILE = b\n@TITLE = B\nnew\n");
        site.doit();
        EXPECT_EQ(site.file("/config/guestout2.bat"),
                  all ? crlf("put a.htm\nput b.htm\n") : crlf("put b.htm\n"))
            << all;
    }
}

// One character outside the plain set puts the whole path in quotes; within them just the double
// quote and the backslash gain a backslash, while blanks, ";" and "!" stay as they are.
TEST(PageWriter, FtpQuotesNamesThatAreNotPlain) {
    const struct {
        const char* path;
        const char* quoted;
    } cases[] = {
        {"a.htm", "a.htm"},
        {"sub/page-2_x.htm", "sub/page-2_x.htm"},
        {"my page.htm", "\"my page.htm\""},
        {"x; !rm -rf ~.htm", "\"x; !rm -rf ~.htm\""},
        {"say \"hi\"\\.htm", "\"say \\\"hi\\\"\\\\.htm\""},
    };
    for (const auto& c : cases) EXPECT_EQ(ftpquote(c.path), c.quoted) << c.path;
}

}  // namespace
}  // namespace lom
