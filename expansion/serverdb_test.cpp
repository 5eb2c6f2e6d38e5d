/*
 * Compares the generated script blocks with their full expected text. That text is written with
 * plain line feeds and turned into CR LF by crlf; the statement tests build it in steps, from a
 * StatementCase through statement_block to with_command, which sets in the lines that the insert,
 * update and delete blocks share. The last test gives arguments that must yield no block at all.
 */
#include "expansion/serverdb.h"

#include <gtest/gtest.h>

#include "tests/test_site.h"

namespace lom {
namespace {

using lom::testing::crlf;

constexpr std::string_view kCommand =
    "Set cmd = Server.CreateObject(\"ADODB.Command\")\n"
    "Set cmd.ActiveConnection = conn\n"
    "cmd.CommandText = sql\n";

std::string with_command(std::string_view before, std::string_view after) {
    // Converts once, after joining, so the pieces passed in must still have plain line feeds.
    return crlf(std::string(before) + std::string(kCommand) + std::string(after));
}

TEST(ServerDb, OpenDb) {
    EXPECT_EQ(opendb("d:\\data\\club.mdb"),
              crlf("<%\n"
                   "Set conn = Server.CreateObject(\"ADODB.Connection\")\n"
                   "conn.Provider = \"Microsoft.Jet.OLEDB.4.0\"\n"
                   "conn.Open \"d:\\data\\club.mdb\"\n"
                   "%>"));
}

TEST(ServerDb, ShowDbEncodesValuesAndEndsWithEmptyLine) {
    // The block's last line is empty, which leaves the joining CR LF after the closing table tag
    // as its end.
    EXPECT_EQ(showdb("club.mdb| People "),
              crlf("<%\n"
                   "Set conn = Server.CreateObject(\"ADODB.Connection\")\n"
                   "conn.Provider = \"Microsoft.Jet.OLEDB.4.0\"\n"
                   "conn.Open \"club.mdb\"\n"
                   "set rs=Server.CreateObject(\"ADODB.recordset\")\n"
                   "sql=\"SELECT * from People;\"\n"
                   "rs.Open sql, conn\n"
                   "%>\n"
                   "<table style=\"font:7pt verdana\" border=1>\n"
                   "<tr><%for each x in rs.Fields%><th><%=x.name%></th><%next%></tr>\n"
                   "<%do until rs.EOF%>\n"
                   "<tr>\n"
                   "<%for each x in rs.Fields%>\n"
                   "<td><%Response.Write(Server.HTMLEncode(x.value & \"\"))%></td>\n"
                   "    <%next\n"
                   "    rs.MoveNext%>\n"
                   "    </tr>\n"
                   "  <%loop\n"
                   "  rs.close\n"
                   "  conn.close%>\n"
                   "</table>\n"));
}

/// A statement block: the statement line, the command, its execution and the lines after it.
struct StatementCase {
    std::string_view arg;
    std::string_view sql;
    std::string_view execute;
};

std::string statement_block(const StatementCase& c, std::string_view after) {
    return with_command("<%\n" + std::string(c.sql) + "\n",
                        std::string(c.execute) + "\n" + std::string(after));
}

TEST(ServerDb, Insert) {
    // Columns, ? marks and parameters must keep the same order, since the values are bound by
    // position. The star leaves the column name and shows only in the parameter: "*age" gives
    // [age] and CDbl(age).
    const StatementCase cases[] = {
        {"People|name|*age|email",
         "sql = \"INSERT INTO [People] ([name],[age],[email]) VALUES(?,?,?)\"",
         "cmd.Execute recaffected, Array(name, CDbl(age), email)"},
        {"People|name", "sql = \"INSERT INTO [People] ([name]) VALUES(?)\"",
         "cmd.Execute recaffected, Array(name)"},
        {"People|*age", "sql = \"INSERT INTO [People] ([age]) VALUES(?)\"",
         "cmd.Execute recaffected, Array(CDbl(age))"},
        // Blanks around the fields are no part of the names.
        {" People | name | *age ", "sql = \"INSERT INTO [People] ([name],[age]) VALUES(?,?)\"",
         "cmd.Execute recaffected, Array(name, CDbl(age))"},
    };
    for (const StatementCase& c : cases) {
        // value_or turns a refused argument into a failed comparison. The new identity is read
        // before conn.Close, because @@IDENTITY belongs to the connection.
        EXPECT_EQ(dbinsert(c.arg).value_or("<none>"),
                  statement_block(c,
                                  "sql = \"SELECT @@IDENTITY AS NewID\"\n"
                                  "Set loRs = conn.Execute(sql)\n"
                                  "hotID = loRs.Fields(\"NewID\").value\n"
                                  "conn.Close\n"
                                  "%>"))
            << c.arg;
    }
}

TEST(ServerDb, Update) {
    // The key is the second field of the argument but the last parameter, as its ? stands in the
    // WHERE part behind the assignments.
    const StatementCase cases[] = {
        {"People|*id|name|*age", "sql = \"UPDATE [People] SET [name]=?,[age]=? WHERE [id]=?\"",
         "cmd.Execute , Array(name, CDbl(age), CDbl(id))"},
        {"People|email|name", "sql = \"UPDATE [People] SET [name]=? WHERE [email]=?\"",
         "cmd.Execute , Array(name, email)"},
        {"People_2 | *id | last_name", "sql = \"UPDATE [People_2] SET [last_name]=? WHERE [id]=?\"",
         "cmd.Execute , Array(last_name, CDbl(id))"},
    };
    for (const StatementCase& c : cases) {
        EXPECT_EQ(dbupdate(c.arg).value_or("<none>"), statement_block(c, "conn.Close\n%>"))
            << c.arg;
    }
}

TEST(ServerDb, KillRecord) {
    // The third field is dropped, and the block has no conn.Close, so it leaves the connection
    // open.
    EXPECT_EQ(killrecord("People|email|extra").value_or("<none>"),
              with_command("<%\nsql = \"DELETE FROM People WHERE email=?\"\n",
                           "cmd.Execute , Array(email)\n%>"));
}

TEST(ServerDb, FixQuotesKeepsOnlyTheDoubleQuoteLine) {
    // In the script, four double quotes are a string of one. The empty line arises because each
    // Replace line ends in CR LF and another one precedes the closing mark.
    EXPECT_EQ(fixquotes("name|email"), crlf("<%\n"
                                            "name=Replace(name, \"\"\"\", \"&quot;\")\n"
                                            "email=Replace(email, \"\"\"\", \"&quot;\")\n"
                                            "\n"
                                            "%>"));
}

TEST(ServerDb, ArgumentsWithoutTheirFieldsGiveNoBlock) {
    EXPECT_FALSE(showdb("club.mdb"));
    // "People|*" fails because the name is empty once the star is taken off.
    for (std::string_view arg : {"People", "People|", "|name", "People|*", "People|name||age"}) {
        EXPECT_FALSE(dbinsert(arg)) << arg;
    }
    // An update needs a table, a key and at least one field to set, so "People|id" is too short.
    for (std::string_view arg : {"People", "People|id", "People|id|", "People||name"}) {
        EXPECT_FALSE(dbupdate(arg)) << arg;
    }
    // A star marks numbers for insert and update only; here it makes the name not plain, as do a
    // leading underscore and an inner blank.
    for (std::string_view arg :
         {"People", "People|", "|name", "People|*id", "People|_id", "People|e mail"}) {
        EXPECT_FALSE(killrecord(arg)) << arg;
    }
}

}  // namespace
}  // namespace lom
