// Runs the statements of the generated database blocks on a real SQL engine, binding the
// parameters the way the server's command object would, to show that a visitor's values are
// stored as data and never change the statement.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "expansion/serverdb.h"

namespace lom {
namespace {

using Vars = std::map<std::string, std::string>;

/// The text of the first `sql = "..."` line of a block, its doubled quotes made single.
std::string statement_of(const std::string& block) {
    for (const std::string& line : split_lines(block)) {
        if (line.rfind("sql = \"", 0) != 0 || line.back() != '"') continue;
        std::string_view lit = std::string_view(line).substr(7, line.size() - 8);
        std::string out(lit);
        replace_all(out, "\"\"", "\"");
        return out;
    }
    return {};
}

/// The expressions inside Array(...) of the block's cmd.Execute line.
std::vector<std::string> params_of(const std::string& block) {
    for (const std::string& line : split_lines(block)) {
        if (line.rfind("cmd.Execute ", 0) != 0) continue;
        std::size_t open = line.find("Array(");
        if (open == std::string::npos || line.back() != ')') return {};
        std::string_view inner = std::string_view(line).substr(open + 6, line.size() - open - 7);
        std::vector<std::string> out;
        for (std::string_view p : split(inner, ',')) out.emplace_back(trim(p));
        return out;
    }
    return {};
}

class Db {
  public:
    Db() {
        sqlite3_open(":memory:", &db_);
        exec(
            "CREATE TABLE People (id INTEGER PRIMARY KEY, name TEXT, age INTEGER, "
            "email TEXT)");
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const std::string& sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
    }

    /// Runs the block's statement with its parameters taken from the script variables, as
    /// the command object does; the number of records affected, or nothing on an error.
    std::optional<int> run(const std::string& block, const Vars& vars) {
        const std::string sql = statement_of(block);
        const std::vector<std::string> params = params_of(block);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in: " << sql;
            return std::nullopt;
        }
        EXPECT_EQ(sqlite3_bind_parameter_count(stmt), static_cast<int>(params.size())) << sql;
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int at = static_cast<int>(i) + 1;
            const std::string& p = params[i];
            if (p.rfind("CDbl(", 0) == 0) {
                const std::string& text = vars.at(p.substr(5, p.size() - 6));
                char* end = nullptr;
                double number = std::strtod(text.c_str(), &end);
                EXPECT_TRUE(!text.empty() && *end == '\0') << "CDbl of " << text;
                sqlite3_bind_double(stmt, at, number);
            } else {
                const std::string& text = vars.at(p);
                sqlite3_bind_text(stmt, at, text.c_str(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in: " << sql;
            return std::nullopt;
        }
        return sqlite3_changes(db_);
    }

    /// Every row as "id|name|age|email", in the order of id.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "SELECT id, name, age, email FROM People ORDER BY id", -1, &stmt,
                           nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < 4; ++c) {
                const unsigned char* v = sqlite3_column_text(stmt, c);
                if (c > 0) row += "|";
                row += v == nullptr ? "NULL" : reinterpret_cast<const char*>(v);
            }
            out.push_back(row);
        }
        sqlite3_finalize(stmt);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

TEST(ServerSql, InsertUpdateDeleteStoreVisitorValuesAsData) {
    Db db;
    const std::string insert = dbinsert("People|name|*age|email").value_or("");
    EXPECT_EQ(db.run(insert,
                     {{"name", "O'Brien"}, {"age", "42"}, {"email", "x'); DROP TABLE People; --"}}),
              1);
    EXPECT_EQ(db.run(insert, {{"name", "Robert'); DELETE FROM People; --"},
                              {"age", "7.5"},
                              {"email", "b@example.org"}}),
              1);
    EXPECT_EQ(db.rows(), (std::vector<std::string>{
                             "1|O'Brien|42|x'); DROP TABLE People; --",
                             "2|Robert'); DELETE FROM People; --|7.5|b@example.org",
                         }));

    // A number key and number field, and a text key that tries to widen the condition.
    const std::string by_id = dbupdate("People|*id|name|*age").value_or("");
    EXPECT_EQ(db.run(by_id, {{"id", "1"}, {"name", "Ann' --"}, {"age", "43"}}), 1);
    const std::string by_email = dbupdate("People|email|name").value_or("");
    EXPECT_EQ(db.run(by_email, {{"email", "b@example.org' OR '1'='1"}, {"name", "X"}}), 0);
    EXPECT_EQ(db.run(by_email, {{"email", "b@example.org"}, {"name", "Bob \"B\""}}), 1);
    EXPECT_EQ(db.rows(), (std::vector<std::string>{
                             "1|Ann' --|43|x'); DROP TABLE People; --",
                             "2|Bob \"B\"|7.5|b@example.org",
                         }));

    const std::string kill = killrecord("People|name").value_or("");
    EXPECT_EQ(db.run(kill, {{"name", "' OR '1'='1"}}), 0);
    EXPECT_EQ(db.run(kill, {{"name", "Ann' --"}}), 1);
    EXPECT_EQ(db.rows(), (std::vector<std::string>{"2|Bob \"B\"|7.5|b@example.org"}));
}

}  // namespace
}  // namespace lom
