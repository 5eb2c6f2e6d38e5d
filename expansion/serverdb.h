// Database blocks of the server pages: open, show a table, insert, update, delete, fix quotes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lom {

// Each generator takes the directive's argument (fields separated by "|", blanks around a
// field dropped) and returns the block of server script, CR LF between its lines; nothing when
// the argument lacks a field the block needs, or when a table or column name is not a plain
// name (a statement takes its names as written), which `*flaw` then names, when given.
// Statements that carry values are parameterised ("?" placeholders, values passed to an
// "ADODB.Command"), so no value can change what the statement does.

/// Path: a connection to the database file, left open in `conn`.
std::string opendb(std::string_view arg);
/// Path|table: opens the database and writes the whole table as HTML.
std::optional<std::string> showdb(std::string_view arg, std::string* flaw = nullptr);
/// Table|field|...: a new record from the variables named by the fields; its identity in hotID.
std::optional<std::string> dbinsert(std::string_view arg, std::string* flaw = nullptr);
/// Table|key|field|...: sets the fields of the records whose key equals the key variable.
std::optional<std::string> dbupdate(std::string_view arg, std::string* flaw = nullptr);
/// Table|field: deletes the records whose field equals the variable of that name.
std::optional<std::string> killrecord(std::string_view arg, std::string* flaw = nullptr);
/// True for a name that a statement and the script both take as written: an ASCII letter,
/// then letters, digits and "_".
bool is_plain_name(std::string_view name);
/// Name|...: double quotes in the named variables become "&quot;".
std::string fixquotes(std::string_view arg);

}  // namespace lom
