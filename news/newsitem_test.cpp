/*
 * Runs "Do It!" from a filled form to the finished files on a file system in memory, and compares
 * whole files, so a stray line end or a changed neighbouring line fails a test. `NewsSites` sets
 * up the directories, the configuration and a reporter, and its `do_it` calls `run_news_command`
 * with a simple converter. Tests of refusals and failures compare all files with a copy taken
 * before the call. The last two tests cover the real converter and the reading of the settings
 * without these sites.
 */
#include "news/newsitem.h"

#include <gtest/gtest.h>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/reporter.h"
#include "converters/emailfix.h"
#include "news/newsform.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using testing::native_seps;

// Texts are written here with "\n"; the files hold CR LF.
std::string crlf(std::string_view text) {
    // Puts a CR before every LF without looking at what is there, so the text passed in must not
    // hold CR LF already.
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Stands in for the "Convert to HTML" converter, so the test sees that it ran.
std::string fake_emailfixit(std::string_view text) {
    // Its line end comes on top of the one `writenews` adds, so a converted article ends with an
    // empty line and one taken as is does not.
    return "<p>" + std::string(text) + "</p>\r\n";
}

// The first site sets every field. The second has no label, home page or highlight and so tests
// the fallbacks. The directories are written with and without a final separator, and one with a
// backslash, to show that they come out alike.
const char* const kSettings =
    "news.root = /news\n"
    "news.scratch = /scratch/\n"
    "news.site.1.caption = Frogs\n"
    "news.site.1.dir = frogs\n"
    "news.site.1.label = FROG NEWS (and the home page)\n"
    "news.site.1.home = /home\n"
    "news.site.1.highlight = Jane Roe\n"
    "news.site.2.caption = Toads\n"
    "news.site.2.dir = pond\\toads\n";

// Holds one earlier item and two forms of "@@EOY". The one after the old item is followed by an
// empty line and goes when a new item comes in; the one on the last line has none and has to stay.
const char* const kFrogList =
    "!!1 = <li>%1 <a href=\"%2.html\">%3</a></li>\n"
    "@file = index.html\n"
    "@title = Frog News\n"
    "<ul>\n"
    ";inserthere1\n"
    "!!1[March 1, 2004|dn030104|Old Story|By Al Bee|Philadelphia Daily News|http://old]\n"
    "</ul>\n"
    ";inserthere2\n"
    "@file = dn030104\n"
    "@title = Old Story\n"
    "!!2[March 1, 2004|dn030104|Old Story|By Al Bee|Philadelphia Daily News|http://old]\n"
    "++txt\\dn030104.txt\n"
    "\n"
    "@@EOY\n"
    "\n"
    "\n"
    "@file = about.html\n"
    "@title = About\n"
    "@@EOY\n";

// Has only the first mark, so a new item adds its entry line here and no page entry.
const char* const kHomeList =
    "@file = index.html\n"
    "@title = Home\n"
    ";inserthere1\n"
    "!!1[March 1, 2004|dn030104|Old Story|By Al Bee|Philadelphia Daily News|http://old]\n";

// Two news sites, one with a home page, in memory; the current directory is elsewhere.
struct NewsSites {
    // Starts in "/desk/", which is none of the site directories, so a test can see whether the
    // current directory was changed.
    NewsSites() : fs("/desk/") {
        fs.add_file("/news/frogs/_html.txt", crlf(kFrogList));
        fs.add_file("/news/frogs/txt/dn030104.txt", "old\r\n");
        fs.add_file("/news/pond/toads/_html.txt", crlf("@file = index.html\n;inserthere1\n"
                                                       ";inserthere2\n"));
        // The second site has no article yet, and its text folder must exist because only the
        // scratch option makes one.
        fs.add_dir("/news/pond/toads/txt");
        fs.add_file("/home/_html.txt", crlf(kHomeList));
        // Messages from reading the settings go to a reporter of their own, so `reporter` starts
        // empty and tests can compare its whole list.
        CollectingReporter config_messages;
        config = news_config(Settings::parse(crlf(kSettings)), config_messages);
    }

    // A complete item for the first site. The date and newspaper are not set here but come from
    // the name: "dn031504b" gives "March 15, 2004" and "Philadelphia Daily News". Byline and text
    // both hold the site's highlighted name, so a test can tell where the span is put.
    NewsForm frog_item() {
        NewsForm form;
        choose_site(form, config.sites[0]);
        form.file_name = "dn031504b";
        on_file_name_changed(form);
        form.title = "Frogs Return";
        form.byline = "By Jane Roe";
        form.address = "http://example.org/frogs";
        form.text = "Jane Roe said frogs\nare back.";
        return form;
    }

    std::string file(const std::string& path) const {
        std::string out;
        // A file that can't be read gives a text of its own, so it isn't mistaken for an empty
        // one.
        return fs.read(path, out) ? out : "<missing>";
    }

    NewsResult do_it(NewsForm& form) {
        return run_news_command(form, config, fs, reporter, fake_emailfixit);
    }

    MemoryFileSystem fs;
    CollectingReporter reporter;
    NewsConfig config;
};

// The setup is a plain struct apart from the fixture so that a table test can build a new one for
// every row.
struct NewsSiteFixture : ::testing::Test, NewsSites {};

// The full path through both page lists. The new entry lands directly under the first mark and
// above the older one in each list, and the page entry under the second mark of the site list.
TEST_F(NewsSiteFixture, WritesTheTextFileAndEditsBothPageLists) {
    NewsForm form = frog_item();
    NewsResult r = do_it(form);
    EXPECT_TRUE(reporter.messages.empty());
    ASSERT_TRUE(r.written);
    // The span stands inside the converted paragraph, and the name in the byline of the entry
    // below has none. The second line end is the one added when the file is written.
    EXPECT_EQ(file("/news/frogs/txt/dn031504b.txt"),
              "<p><span class=\"highlighter\">Jane Roe</span> said frogs\r\nare back.</p>\r\n"
              "\r\n");
    const std::string entry =
        "!!1[March 15, 2004|dn031504b|Frogs Return|By Jane Roe|Philadelphia Daily News|"
        "http://example.org/frogs]";
    // The old item has lost its "@@EOY" and the empty line after it. What was around them leaves
    // two empty lines before "@file = about.html".
    EXPECT_EQ(file("/news/frogs/_html.txt"),
              crlf("!!1 = <li>%1 <a href=\"%2.html\">%3</a></li>\n"
                   "@file = index.html\n"
                   "@title = Frog News\n"
                   "<ul>\n"
                   ";inserthere1\n" +
                   entry +
                   "\n"
                   "!!1[March 1, 2004|dn030104|Old Story|By Al Bee|Philadelphia Daily News|"
                   "http://old]\n"
                   "</ul>\n"
                   ";inserthere2\n"
                   "@file = dn031504b\n"
                   "@title = Frogs Return\n"
                   "!!2[March 15, 2004|dn031504b|Frogs Return|By Jane Roe|"
                   "Philadelphia Daily News|http://example.org/frogs]\n"
                   "++txt\\dn031504b.txt\n"
                   "\n"
                   "@@EOY\n"
                   "\n"
                   "\n"
                   "@file = dn030104\n"
                   "@title = Old Story\n"
                   "!!2[March 1, 2004|dn030104|Old Story|By Al Bee|Philadelphia Daily News|"
                   "http://old]\n"
                   "++txt\\dn030104.txt\n"
                   "\n"
                   "\n"
                   "@file = about.html\n"
                   "@title = About\n"
                   "@@EOY\n"));
    EXPECT_EQ(file("/home/_html.txt"), crlf("@file = index.html\n"
                                            "@title = Home\n"
                                            ";inserthere1\n" +
                                            entry +
                                            "\n"
                                            "!!1[March 1, 2004|dn030104|Old Story|By Al Bee|"
                                            "Philadelphia Daily News|http://old]\n"));
    // Paths formed from the settings use the platform's separator, so the expected ones are
    // converted before the comparison.
    EXPECT_EQ(r.site_dir, native_seps("/news/frogs/"));
    EXPECT_EQ(r.to_edit, (std::vector<std::string>{native_seps("/home/_html.txt"),
                                                   native_seps("/news/frogs/_html.txt"),
                                                   native_seps("/news/frogs/txt/dn031504b.txt")}));
    EXPECT_EQ(fs.current_dir(), "/news/frogs/");
    EXPECT_EQ(form.home_dir, "");
}

TEST_F(NewsSiteFixture, SecondDoItWithTheSameNameWritesNothing) {
    NewsForm form = frog_item();
    ASSERT_TRUE(do_it(form).written);
    const auto before = fs.files();
    // The first call cleared the home directory. Choosing the site again sets it, so the check at
    // the end shows that a refused item clears it as well.
    choose_site(form, config.sites[0]);
    NewsResult again = do_it(form);
    EXPECT_FALSE(again.written);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{"That file already exists. Try Again."});
    EXPECT_EQ(fs.files(), before);
    EXPECT_EQ(form.home_dir, "");
}

// The second site has no home page, so the one from the first choice is still in force and the
// first item is listed there. Writing it clears the directory, and the second item, sent from the
// same form, leaves the home list alone.
TEST_F(NewsSiteFixture, HomePageStaysChosenUntilTheNextDoIt) {
    NewsForm form;
    choose_site(form, config.sites[0]);
    choose_site(form, config.sites[1]);
    form.file_name = "t1";
    form.as_is = true;
    form.text = "one";
    ASSERT_TRUE(do_it(form).written);
    EXPECT_NE(file("/home/_html.txt").find("|t1|"), std::string::npos);
    const std::string home_after_one = file("/home/_html.txt");

    form.file_name = "t2";
    NewsResult r = do_it(form);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(file("/home/_html.txt"), home_after_one);
    // Without a home page there are two files to edit instead of three.
    EXPECT_EQ(r.to_edit, (std::vector<std::string>{native_seps("/news/pond/toads/_html.txt"),
                                                   native_seps("/news/pond/toads/txt/t2.txt")}));
    // The page entry of each item brings one "@@EOY"; the newer one replaces the older.
    EXPECT_EQ(file("/news/pond/toads/_html.txt"),
              crlf("@file = index.html\n;inserthere1\n!!1[|t2||||]\n!!1[|t1||||]\n"
                   ";inserthere2\n@file = t2\n@title = \n!!2[|t2||||]\n++txt\\t2.txt\n\n"
                   "@@EOY\n\n\n@file = t1\n@title = \n!!2[|t1||||]\n++txt\\t1.txt\n\n\n"));
    EXPECT_EQ(file("/news/pond/toads/txt/t2.txt"), "one\r\n");
    EXPECT_TRUE(reporter.messages.empty());
}

// With no marks the page list gets neither entry, yet it is still written back with uniform line
// ends. The entry line stands above the "<p>", which shows that it is added after the conversion.
TEST_F(NewsSiteFixture, WithoutMarksTheEntryTopsTheArticle) {
    fs.add_file("/news/pond/toads/_html.txt", "@file = index.html\nno marks here");
    NewsForm form;
    choose_site(form, config.sites[1]);
    form.file_name = "nyt031504";
    on_file_name_changed(form);
    form.title = "T";
    form.text = "Body";
    ASSERT_TRUE(do_it(form).written);
    EXPECT_EQ(file("/news/pond/toads/txt/nyt031504.txt"),
              "!!1[March 15, 2004|nyt031504|T||The New York Times|]\r\n<p>Body</p>\r\n\r\n");
    // Lines saved with LF alone come back with CR LF, the last one too.
    EXPECT_EQ(file("/news/pond/toads/_html.txt"), "@file = index.html\r\nno marks here\r\n");
}

// The marks are looked for with CR LF, so this passes only if the line ends are changed first. The
// article box is empty, and the text file then holds just the final line end.
TEST_F(NewsSiteFixture, MarksAreFoundInAnLfOnlyPageList) {
    fs.add_file("/news/pond/toads/_html.txt", "top\n;inserthere1\n;inserthere2\nend\n");
    NewsForm form;
    choose_site(form, config.sites[1]);
    form.file_name = "x";
    form.as_is = true;
    ASSERT_TRUE(do_it(form).written);
    EXPECT_EQ(file("/news/pond/toads/_html.txt"),
              crlf("top\n;inserthere1\n!!1[|x||||]\n;inserthere2\n@file = x\n@title = \n"
                   "!!2[|x||||]\n++txt\\x.txt\n\n@@EOY\n\n\nend\n"));
    EXPECT_EQ(file("/news/pond/toads/txt/x.txt"), "\r\n");
}

// The line end inside the text becomes two, and the two after the subheading become four. The last
// one stays single because `writenews` adds it after the doubling.
TEST_F(NewsSiteFixture, SubheadSingleSpacedAndAsIs) {
    NewsForm form;
    choose_site(form, config.sites[1]);
    form.file_name = "s";
    form.subhead = "Sub";
    form.text = "Line one\nLine two";
    form.single_spaced = true;
    form.as_is = true;
    ASSERT_TRUE(do_it(form).written);
    EXPECT_EQ(file("/news/pond/toads/txt/s.txt"),
              "<b>Sub</b>\r\n\r\n\r\n\r\nLine one\r\n\r\nLine two\r\n");
}

// The last site is the "temp" option. Its page list has to exist beforehand, but the "txt" folder
// does not. With only the first mark in the list, no page entry is written.
TEST_F(NewsSiteFixture, TheScratchOptionMakesItsTextFolder) {
    fs.add_file("/scratch/_html.txt", crlf(";inserthere1\n"));
    NewsForm form;
    choose_site(form, config.sites.back());
    form.file_name = "try";
    form.as_is = true;
    form.text = "t";
    NewsResult r = do_it(form);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(file("/scratch/txt/try.txt"), "t\r\n");
    EXPECT_EQ(file("/scratch/_html.txt"), crlf(";inserthere1\n!!1[|try||||]\n"));
    EXPECT_EQ(r.site_dir, native_seps("/scratch/"));
}

// Each row starts from an item that would succeed and spoils one thing, so the single message
// expected can be put down to that change. `arrange` gets the sites as well as the form because
// some rows remove files or settings.
TEST_F(NewsSiteFixture, MissingPartsAreReportedAndNothingIsWritten) {
    struct Case {
        const char* what;
        std::function<void(NewsSites&, NewsForm&)> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"no site",
         [](NewsSites&, NewsForm& f) {
             // Starts again from an empty form, since `frog_item` has chosen a site. The name is
             // put back so that the site is all that is missing.
             f = NewsForm();
             f.file_name = "x";
         },
         "Choose a Website"},
        {"no name", [](NewsSites&, NewsForm& f) { f.file_name.clear(); },
         "Finish filling in the information"},
        {"no page list", [](NewsSites& t, NewsForm&) { t.fs.remove("/news/frogs/_html.txt"); },
         "Cannot find the page list " + native_seps("/news/frogs/_html.txt")},
        {"no home page list", [](NewsSites& t, NewsForm&) { t.fs.remove("/home/_html.txt"); },
         "Cannot find the page list " + native_seps("/home/_html.txt")},
        {"no root", [](NewsSites& t, NewsForm&) { t.config.root.clear(); },
         "Set news.root in settings.ini to the directory that holds the news sites"},
        {"no scratch",
         [](NewsSites& t, NewsForm& f) {
             t.config.scratch.clear();
             // Setting the flag by hand stands for choosing the "temp" option; the news directory
             // still in the form is not used then.
             f.scratch = true;
         },
         "Set news.scratch in settings.ini to the directory the \"temp\" option writes to"},
        {"scratch without page list", [](NewsSites&, NewsForm& f) { f.scratch = true; },
         "Cannot find the page list " + native_seps("/scratch/_html.txt")},
        {"a path for a name", [](NewsSites&, NewsForm& f) { f.file_name = "../../home/_html"; },
         "\"../../home/_html\" is not a file name"},
    };
    for (const auto& c : cases) {
        // A new set for every row, because a row may remove files or settings that the next one
        // needs.
        NewsSites t;
        NewsForm form = t.frog_item();
        c.arrange(t, form);
        const auto before = t.fs.files();
        NewsResult r = t.do_it(form);
        EXPECT_FALSE(r.written) << c.what;
        EXPECT_EQ(t.reporter.messages, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(t.fs.files(), before) << c.what;
        // The scratch row would make this folder if the page list were not checked first. A
        // comparison of files alone might not show an empty directory.
        EXPECT_FALSE(t.fs.is_dir("/scratch/txt")) << c.what;
        EXPECT_EQ(t.fs.current_dir(), "/desk/") << c.what;
    }
}

TEST_F(NewsSiteFixture, MissingTextFolderIsReported) {
    fs.add_file("/news/bare/_html.txt", ";inserthere1\r\n");
    NewsForm form;
    // A site that isn't in the settings, with a page list but no "txt" folder, so the check of the
    // page list passes and the next one fails.
    NewsSite bare{"Bare", "bare/", "BARE", "", "", false};
    choose_site(form, bare);
    form.file_name = "x";
    const auto before = fs.files();
    EXPECT_FALSE(do_it(form).written);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{"Cannot find the text folder " +
                                                          native_seps("/news/bare/txt")});
    EXPECT_EQ(fs.files(), before);
    EXPECT_FALSE(fs.is_dir("/news/bare/txt"));
}

// The site list is the last file written, so by the time it fails the text file and the home page
// list have been changed. The comparison of all files shows that the first is gone again and the
// second has its old bytes.
TEST_F(NewsSiteFixture, AFailedWriteUndoesTheOthers) {
    fs.fail_writes_to("/news/frogs/_html.txt");
    const auto before = fs.files();
    NewsForm form = frog_item();
    EXPECT_FALSE(do_it(form).written);
    EXPECT_EQ(reporter.messages,
              std::vector<std::string>{"Cannot write " + native_seps("/news/frogs/_html.txt")});
    EXPECT_EQ(fs.files(), before);
    EXPECT_EQ(fs.current_dir(), "/desk/");
}

// Both edits go to the same file, so the entry appears twice under the first mark. The second copy
// shows that the list is read again after the home page step; writing from the earlier read would
// lose the first.
TEST_F(NewsSiteFixture, HomePageListThatIsTheSiteList) {
    NewsForm form;
    choose_site(form, config.sites[1]);
    form.home_dir = "/news/pond/toads/";
    form.file_name = "h";
    form.as_is = true;
    ASSERT_TRUE(do_it(form).written);
    EXPECT_EQ(file("/news/pond/toads/_html.txt"),
              crlf("@file = index.html\n;inserthere1\n!!1[|h||||]\n!!1[|h||||]\n;inserthere2\n"
                   "@file = h\n@title = \n!!2[|h||||]\n++txt\\h.txt\n\n@@EOY\n\n\n"));
}

TEST(NewsItem, MakehtmlUsesTheTextConverter) {
    const std::string text = "First line\r\nsecond line\r\n\r\nNew para";
    EXPECT_EQ(makehtml(text, html_converter({})),
              "<p> First line second line</P>\r\n<P>New para</p>\r\n");
    EmailFixOptions single;
    single.single_spaced = true;
    EXPECT_EQ(makehtml("a\r\nb", html_converter(single)), "<p><p>a</p>\r\n<p>b</p>\r\n</p>\r\n");
    // A null converter becomes an empty function, which hands the text back unchanged.
    EXPECT_EQ(makehtml("as is", nullptr), "as is");
}

// Site 4 has a caption but no directory, so it is left out with a message. Number 17 is the last
// one read; 18 is ignored without a message. Two full sites, number 17 and the "temp" option make
// four.
TEST(NewsConfig, ReadsTheSitesFromTheSettings) {
    CollectingReporter r;
    NewsConfig c =
        news_config(Settings::parse(crlf(std::string(kSettings) + "news.site.4.caption = Lost\n"
                                                                  "news.site.17.dir = last/\n"
                                                                  "news.site.18.dir = beyond/\n")),
                    r);
    EXPECT_EQ(c.root, "/news");
    EXPECT_EQ(c.scratch, "/scratch/");
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(c.sites.size(), 4u);
    EXPECT_EQ(c.sites[0].caption, "Frogs");
    EXPECT_EQ(c.sites[0].dir, native_seps("frogs/"));
    EXPECT_EQ(c.sites[0].home_dir, native_seps("/home/"));
    EXPECT_EQ(c.sites[0].highlight, "Jane Roe");
    EXPECT_EQ(c.sites[1].dir, native_seps("pond/toads/"));
    EXPECT_EQ(c.sites[1].label, "Toads");
    // With no caption set, the directory is shown as it was typed, with its "/" on every platform.
    EXPECT_EQ(c.sites[2].caption, "last/");
    EXPECT_TRUE(c.sites[3].scratch);
    EXPECT_EQ(c.sites[3].caption, "temp");
    EXPECT_EQ(r.messages, std::vector<std::string>{
                              "Set news.site.4.dir in settings.ini; the news site news.site.4 "
                              "is left out until then"});
}

}  // namespace
}  // namespace lom
