/*
 * Checks the window's form logic on plain NewsForm values, with no window, clipboard or file
 * system behind it. The first tests run tables through the small text functions that turn a file
 * name into a date and a newspaper. The form tests then call the button functions on a form and
 * look at the boxes afterwards. Several of them keep one form through a row of calls, so each step
 * starts from what the step before left in the boxes and can't be moved.
 */
#include "news/newsform.h"

#include <gtest/gtest.h>

#include "news/newsitem.h"

namespace lom {
namespace {

// One table row: the argument and the exact text expected back. The loops print `in` on a failure,
// so the failing row can be told apart.
struct TextCase {
    std::string in, out;
};

// A month must be two digits, so "1" gives "" although "01" gives "January". A day is not checked
// for range: "00" only loses its first zero and becomes "0". The years 69 and 70 sit on either
// side of the change of century.
TEST(NewsDate, MonthDayYear) {
    const TextCase months[] = {
        {"01", "January"}, {"09", "September"}, {"12", "December"}, {"00", ""},
        {"13", ""},        {"1", ""},           {"ab", ""},         {"", ""}};
    for (const auto& c : months) EXPECT_EQ(mo(c.in), c.out) << c.in;
    const TextCase days[] = {{"05", "5"}, {"15", "15"}, {"00", "0"}, {"", ""}};
    for (const auto& c : days) EXPECT_EQ(da(c.in), c.out) << c.in;
    const TextCase years[] = {{"04", "2004"}, {"69", "2069"}, {"70", "1970"}, {"99", "1999"}};
    for (const auto& c : years) EXPECT_EQ(yr(c.in), c.out) << c.in;
}

// The date is read from the end of the name, not from just behind the prefix. In "pr0101701" the
// last six characters are "101701", so the result is October 17 and the extra "0" counts as part
// of the prefix. All six must be digits, which "ws1504" and "-31504" are not, and six zeros count
// as no date.
TEST(NewsDate, FromFileName) {
    const TextCase cases[] = {
        {"dn031504", "March 15, 2004"},
        {"dn031504b", "March 15, 2004"},
        {"inq120199w", "December 1, 1999"},
        {"inq120199x", ""},  // x is no article suffix, and "20199x" is no number
        {"pr0101701", "October 17, 2001"},
        {"x1305040", " 50, 2040"},  // no month 30: the date text has no month name
        {"dn03150", ""},            // 7 characters
        {"dn000000", ""},
        {"news1504", ""},
        {"ab-31504", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(name_date(c.in), c.out) << c.in;
}

// "pr" is also the start of "proc", so the longer prefix has to win for "proc031504". The match is
// case-sensitive and holds only at the start of the name, hence "" for "DN031504" and "xdn031504".
// The one-letter name checks that a text shorter than any prefix is handled.
TEST(NewsDate, NewspaperPrefixes) {
    const TextCase cases[] = {
        {"pr031504", "Press Release"},
        {"proc031504", "Proclamation"},
        {"inq031504", "Philadelphia Inquirer"},
        {"nyt031504", "The New York Times"},
        {"dn031504", "Philadelphia Daily News"},
        {"sa031504", "Stamford Advocate"},
        {"ss031504", "Springfield Sun"},
        {"chl031504", "Chestnut Hill Local"},
        {"DN031504", ""},
        {"xdn031504", ""},
        {"p", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(newspaper_for(c.in), c.out) << c.in;
}

// The two boxes are filled independently, and a name that yields nothing leaves its box alone.
// "dn03150" has a known prefix but no date, so only the newspaper changes; "misc031604" has a date
// but an unknown prefix, so only the date changes.
TEST(NewsForm, FileNameChangeFillsDateAndNewspaper) {
    NewsForm form;
    form.date = "old date";
    form.newspaper = "Old Paper";
    form.file_name = "dn03150";
    on_file_name_changed(form);
    EXPECT_EQ(form.date, "old date");
    EXPECT_EQ(form.newspaper, "Philadelphia Daily News");
    form.file_name = "dn031504b";
    on_file_name_changed(form);
    EXPECT_EQ(form.date, "March 15, 2004");
    form.file_name = "misc031604";
    on_file_name_changed(form);
    EXPECT_EQ(form.date, "March 16, 2004");
    EXPECT_EQ(form.newspaper, "Philadelphia Daily News");
}

// Four parts are byline, title, newspaper and date. The newspaper gives "dn" and the date gives
// "031504"; the file name made of them then fills the date and newspaper boxes.
TEST(NewsForm, GrabWithFourParts) {
    NewsForm form;
    bool focus = grab_source(form,
                             "By JANE ROE | Frogs Return | Philadelphia Daily News | "
                             "03/15/2004\r\nhttp://example.org/frogs\r\n<p> One.</p>\r\n"
                             "<p></p>\r\n<p>Two.</p>");
    EXPECT_FALSE(focus);
    EXPECT_EQ(form.source, "By JANE ROE | Frogs Return | Philadelphia Daily News | 03/15/2004");
    EXPECT_EQ(form.byline, "By JANE ROE");
    EXPECT_EQ(form.title, "Frogs Return");
    EXPECT_EQ(form.file_name, "dn031504");
    EXPECT_EQ(form.date, "March 15, 2004");
    EXPECT_EQ(form.newspaper, "Philadelphia Daily News");
    EXPECT_EQ(form.address, "http://example.org/frogs");
    // The text keeps the line end that followed the address. The blank after the first "<p>" is
    // gone, and so is the whole line of the empty paragraph.
    EXPECT_EQ(form.text, "\r\n<p>One.</p>\r\n<p>Two.</p>");
}

// With three parts there is no byline, so the call asks for the focus. The date loses its slashes
// without being padded: "3/5/04" becomes "3504". The name "inq3504" therefore doesn't end in six
// digits and the date box stays empty, while the prefix still gives the newspaper.
TEST(NewsForm, GrabWithThreePartsKeepsFilledBoxes) {
    NewsForm form;
    form.title = "My Title";
    form.address = "kept";
    form.text = "kept text";
    bool focus = grab_source(form, "Frogs | Philly.com | 3/5/04\nhttp://x\nbody");
    EXPECT_TRUE(focus);
    EXPECT_EQ(form.title, "My Title");
    EXPECT_EQ(form.byline, "");
    EXPECT_EQ(form.file_name, "inq3504");
    EXPECT_EQ(form.newspaper, "Philadelphia Inquirer");
    EXPECT_EQ(form.date, "");
    EXPECT_EQ(form.address, "kept");
    EXPECT_EQ(form.text, "kept text");
}

TEST(NewsForm, GrabOtherShapes) {
    NewsForm plain;
    EXPECT_TRUE(grab_source(plain, "  Just a headline  "));
    EXPECT_EQ(plain.title, "Just a headline");
    EXPECT_EQ(plain.address, "");
    EXPECT_EQ(plain.text, "");

    // Two parts: only the date is taken, the source is unknown, the title is line 0.
    NewsForm two;
    grab_source(two, "Headline|03/15/2004\r\n");
    EXPECT_EQ(two.title, "Headline|03/15/2004");
    EXPECT_EQ(two.file_name, "");
    EXPECT_EQ(two.address, "");

    // A file name already typed is kept, although the clipping would give one with another prefix
    // and date.
    NewsForm known;
    known.file_name = "sa031504";
    grab_source(known, "T | Philadelphia Inquirer | 04/01/2004");
    EXPECT_EQ(known.file_name, "sa031504");

    // An empty clipboard fills nothing, and the result is still true because it depends only on
    // the byline being empty.
    NewsForm empty;
    EXPECT_TRUE(grab_source(empty, ""));
    EXPECT_EQ(empty.title, "");
}

// The capitals go to the first character and to the one after the first blank, and the rest
// becomes lower case. In " x" the first word is empty, so "x" counts as the second. "JANE " ends
// at its blank, with no character left to capitalise.
TEST(NewsForm, UlcCapitalisesTwoWords) {
    const TextCase cases[] = {{"JOHN SMITH", "John Smith"},
                              {"JOHN VAN SMITH", "John Van smith"},
                              {"jane", "Jane"},
                              {"JANE ", "Jane "},
                              {"", ""},
                              {" x", " X"}};
    for (const auto& c : cases) EXPECT_EQ(ulc(c.in), c.out) << c.in;
}

// Month and day are padded to two digits, so March 5, 2004 gives "030504". The second call finds
// the name filled and leaves it.
TEST(NewsForm, TodayOnlyIntoAnEmptyName) {
    NewsForm form;
    today(form, DateTime{2004, 3, 5, 13, 7, 9});
    EXPECT_EQ(form.file_name, "030504");
    today(form, DateTime{2010, 12, 25, 0, 0, 0});
    EXPECT_EQ(form.file_name, "030504");
}

// The home directory of the first site survives the choice of the second, which has none, but the
// highlighted name is replaced by the empty one.
TEST(NewsForm, SitesAndClear) {
    NewsForm form;
    EXPECT_FALSE(site_chosen(form));
    NewsSite with_home{"Frogs", "frogs/", "FROGS, home page too", "/home/", "Jane Roe", false};
    NewsSite plain{"Toads", "toads/", "TOADS", "", "", false};
    NewsSite temp{"temp", "", "TEMP", "", "", true};
    choose_site(form, with_home);
    choose_site(form, plain);
    EXPECT_TRUE(site_chosen(form));
    EXPECT_EQ(form.news_dir, "toads/");
    EXPECT_EQ(form.label, "TOADS");
    EXPECT_EQ(form.home_dir, "/home/");
    EXPECT_EQ(form.highlight, "");
    // This option has an empty directory, so here it is the scratch flag that makes the form count
    // as having a site.
    choose_site(form, temp);
    EXPECT_TRUE(site_chosen(form));
    EXPECT_TRUE(form.scratch);

    form.file_name = "a";
    form.subhead = "s";
    form.source = "src";
    form.single_spaced = form.as_is = true;
    // Clearing the boxes keeps the source line and the chosen site, so the next item can be
    // entered for the same site.
    cleanme(form);
    EXPECT_EQ(form.file_name, "");
    EXPECT_EQ(form.subhead, "");
    EXPECT_EQ(form.source, "src");
    EXPECT_FALSE(form.single_spaced || form.as_is);
    EXPECT_TRUE(form.scratch);
}

}  // namespace
}  // namespace lom
