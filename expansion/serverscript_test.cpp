/*
 * Sends directive lines through a full build of a one-page site, then compares the written page
 * and the reporter's messages with what is expected. Accepted directives are compared with a
 * direct call of the block's own generator, so the tests fix which lines are recognised and what
 * argument is passed on, and say little about the text of the blocks. Refused directives must come
 * out as written, with one message that names the fault. The table-driven tests make a new site
 * for each case, so no message carries over to the next one.
 */
#include "expansion/serverscript.h"

#include <gtest/gtest.h>

#include "expansion/serverdb.h"
#include "expansion/servermail.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using lom::testing::TestSite;

// The first line of the built page: the template's marker line stays in the output, and its "\n"
// is written as "\r\n".
constexpr std::string_view kTop = "<!--BODY HERE-->\r\n";

/// Builds a one-page site whose body is `line`; returns the page's body as written.
std::string build_line(TestSite& site, std::string_view line) {
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = page\n@TITLE = Page\n" + std::string(line) + "\n");
    site.doit();
    std::string page = site.file("/site/page.htm");
    // A page that does not begin with kTop is returned whole, so a failed comparison shows all of
    // it.
    return page.compare(0, kTop.size(), kTop) == 0 ? page.substr(kTop.size()) : page;
}

// In the tests of refused arguments, `block` holds the message text between the position and the
// quoted line instead of a generated block.
struct Case {
    std::string line;
    std::string block;  ///< the written block, without the page's own line end
};

// The blocks pass the later expansion steps unchanged ("@@IDENTITY" is no user string).
TEST(ServerScript, DirectivesAreRecognisedAtTheStartOfTheLineInAnyCase) {
    // The sender holds an "@" and so is a literal address: the default sender passed below is
    // empty, and the unset setting must not be reported.
    const std::string literal_mail = "Hi|me@example.org|a@example.org|body";
    // Spaces around the whole argument are dropped: "@OpenDB:   club.mdb  " gives the block of
    // "club.mdb". One space or letter before the "@" leaves the line as plain text. The results
    // marked "*" are dereferenced unchecked, so a case added here needs an argument that its
    // generator accepts.
    const Case cases[] = {
        {"@opendb: club.mdb", opendb("club.mdb")},
        {"@OpenDB:   club.mdb  ", opendb("club.mdb")},
        {" @OPENDB: club.mdb", " @OPENDB: club.mdb"},
        {"x@OPENDB: club.mdb", "x@OPENDB: club.mdb"},
        {"@ShowDB:club.mdb|People", *showdb("club.mdb|People")},
        {"@sendemail: " + literal_mail, *sendemail(literal_mail, "")},
        {"@SSENDEMAIL: " + literal_mail, *ssendemail(literal_mail, "")},
        {"@formread: name|email", formread("name|email")},
        {"@dbinsert: People|name|*age", *dbinsert("People|name|*age")},
        {"@DBUPDATE: People|*id|name", *dbupdate("People|*id|name")},
        {"@KillRecord: People|id", *killrecord("People|id")},
        {"@KILLRECORD: People| last_name2", *killrecord("People| last_name2")},
        {"@fixquotes: name|email", fixquotes("name|email")},
    };
    for (const Case& c : cases) {
        TestSite site;
        EXPECT_EQ(build_line(site, c.line), c.block + "\r\n") << c.line;
        // Also holds for the two lines that are not recognised: they pass without a message.
        EXPECT_TRUE(site.reporter.messages.empty()) << c.line;
    }
}

TEST(ServerScript, ArgumentsLackingAFieldAreReportedAndLeftAsWritten) {
    const std::string_view mail_needs =
        " needs subject, sender, recipient and message, separated by \"|\", in: ";
    const std::string_view insert_needs =
        " needs the table and one or more fields, separated by \"|\", none of them empty, in: ";
    const std::string_view update_needs =
        " needs the table, the key field and one or more fields to set, separated by \"|\", "
        "none of them empty, in: ";
    // The message names the directive in capitals, however the line spells it. A field of blanks
    // counts as empty: in "People|  |x" the third field does not make up for the second.
    const Case cases[] = {
        {"@SHOWDB: club.mdb",
         "@SHOWDB: needs the database path and the table, separated by \"|\", in: "},
        {"@DBINSERT: People", "@DBINSERT:" + std::string(insert_needs)},
        {"@dbinsert: People|name||email", "@DBINSERT:" + std::string(insert_needs)},
        {"@DBUPDATE: People|id", "@DBUPDATE:" + std::string(update_needs)},
        {"@KILLRECORD: People",
         "@KILLRECORD: needs the table and a field, separated by \"|\", neither of them empty, "
         "in: "},
        {"@KILLRECORD: People|  |x",
         "@KILLRECORD: needs the table and a field, separated by \"|\", neither of them empty, "
         "in: "},
        {"@SENDEMAIL: Hi|email|a@example.org", "@SENDEMAIL:" + std::string(mail_needs)},
        {"@SSENDEMAIL: Hi", "@SSENDEMAIL:" + std::string(mail_needs)},
    };
    for (const Case& c : cases) {
        TestSite site;
        EXPECT_EQ(build_line(site, c.line), c.line + "\r\n") << c.line;
        // Comparing the whole list also proves that there is exactly one message.
        EXPECT_EQ(site.reporter.messages,
                  std::vector<std::string>{"_html.txt:3: " + c.block + c.line});
    }
}

// A statement takes its table and column names as written, and a column name is the script
// variable too: every name of every database directive must be a plain name, wherever it
// stands in the argument.
TEST(ServerScript, NamesThatAreNotPlainAreReportedAndLeftAsWritten) {
    const auto table = [](std::string_view directive, std::string_view name) {
        return std::string(directive) + " the table " + std::string(name) +
               " is not a plain name, in: ";
    };
    const auto column = [](std::string_view directive, std::string_view name) {
        return std::string(directive) + " the column " + std::string(name) +
               " is not a plain name, in: ";
    };
    // The message quotes the name after trimming and after one number mark is removed: "**age" is
    // reported as "*age". @KILLRECORD takes no such mark, so "*id" is quoted whole. @SHOWDB splits
    // at the first "|" only, which makes "People|x" the table.
    const Case cases[] = {
        {"@SHOWDB: club.mdb|People;DROP TABLE People",
         table("@SHOWDB:", "People;DROP TABLE People")},
        {"@showdb: club.mdb| People|x ", table("@SHOWDB:", "People|x")},
        {"@SHOWDB: club.mdb|People\"", table("@SHOWDB:", "People\"")},
        {"@DBINSERT: [People]|name", table("@DBINSERT:", "[People]")},
        {"@DBINSERT: O'Hara|name", table("@DBINSERT:", "O'Hara")},
        {"@DBINSERT: People|name|e\"mail|age", column("@DBINSERT:", "e\"mail")},
        {"@DBINSERT: People|name|*a]ge", column("@DBINSERT:", "a]ge")},
        {"@DBINSERT: People|name|**age", column("@DBINSERT:", "*age")},
        // The "*" of a number marks a column, never the table.
        {"@DBINSERT: *People|name", table("@DBINSERT:", "*People")},
        {"@DBUPDATE: *People|id|name", table("@DBUPDATE:", "*People")},
        {"@DBUPDATE: Peo ple|*id|name", table("@DBUPDATE:", "Peo ple")},
        {"@DBUPDATE: People|*i-d|name", column("@DBUPDATE:", "i-d")},
        {"@DBUPDATE: People|id|name)|age", column("@DBUPDATE:", "name)")},
        {"@DBUPDATE: People|id|name|nick'name", column("@DBUPDATE:", "nick'name")},
        {"@KILLRECORD: People WHERE 1=1 OR x|id", table("@KILLRECORD:", "People WHERE 1=1 OR x")},
        {"@KILLRECORD: 2People|id", table("@KILLRECORD:", "2People")},
        {"@KILLRECORD: People|*id", column("@KILLRECORD:", "*id")},
        {"@killrecord: People|e-mail", column("@KILLRECORD:", "e-mail")},
        {"@KILLRECORD: People| 2nd ", column("@KILLRECORD:", "2nd")},
        {"@KILLRECORD: People|id=id OR 1", column("@KILLRECORD:", "id=id OR 1")},
        {"@KILLRECORD: Caf\xC3\xA9|id", table("@KILLRECORD:", "Caf\xC3\xA9")},
    };
    for (const Case& c : cases) {
        TestSite site;
        EXPECT_EQ(build_line(site, c.line), c.line + "\r\n") << c.line;
        EXPECT_EQ(site.reporter.messages,
                  std::vector<std::string>{"_html.txt:3: " + c.block + c.line})
            << c.line;
    }
}

TEST(ServerScript, DefaultSenderComesFromTheSettings) {
    const std::string arg = "Hi|email|office@example.org|messageout";
    TestSite site;
    // Must come before build_line, which runs the build.
    site.settings.set("mail.sender", "web@example.org");
    EXPECT_EQ(build_line(site, "@SENDEMAIL: " + arg), *sendemail(arg, "web@example.org") + "\r\n");
    // Checks the text itself, since the comparison above has the same generator on both sides.
    EXPECT_NE(site.file("/site/page.htm").find("myMail.From=\"web@example.org\"\r\n"),
              std::string::npos);
    EXPECT_TRUE(site.reporter.messages.empty());
}

TEST(ServerScript, UnsetDefaultSenderIsReportedOnceAndLeftEmpty) {
    const std::string arg = "Hi|email|office@example.org|messageout";
    TestSite site;
    EXPECT_EQ(build_line(site, "@SENDEMAIL: " + arg + "\n@SSENDEMAIL: " + arg),
              *sendemail(arg, "") + "\r\n" + *ssendemail(arg, "") + "\r\n");
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{
                  "_html.txt:3: The setting mail.sender is not set in settings.ini"});

    // A literal sender needs no default.
    TestSite literal;
    build_line(literal, "@SENDEMAIL: Hi|me@example.org|office@example.org|messageout");
    EXPECT_TRUE(literal.reporter.messages.empty());
}

}  // namespace
}  // namespace lom
