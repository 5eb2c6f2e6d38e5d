// The line expansion engine: the fixed order of macro steps and the built-in @-variables.
#pragma once

#include <string>
#include <string_view>

namespace lom {

struct RunState;

/// Expands the current line in place. The page index lies between 1 and the page count.
void expandline(RunState& st);
/// Shows the message unless a macro error was shown since the last run reset.
void reportonce(RunState& st, std::string_view text);
/// Step 18: the built-in variables of the current line; true when something was replaced.
bool replace_builtins(RunState& st);
/// The same done plainly, one table row after the other: the reference of the fast form.
bool replace_builtins_by_row(RunState& st);
/// Replaces every occurrence of name in the line by value, without regard to case.
void replacevar(std::string& line, std::string_view name, std::string_view value);

/// The last path component up to its first ".": dir/sub\page.old.htm gives page.
std::string filestem(std::string_view name);
/// ../page.htm gives page.htm; other names stay.
std::string stripdots(std::string_view name);
/// "" for names beginning with "index", else "/" + name.
std::string sitepath(std::string_view name);
/// Every double quote becomes "&quot;".
std::string quotetitle(std::string_view title);
/// Every blank becomes "%20".
std::string spaceencode(std::string_view text);

/// Lines longer than this are not expanded (positions in the macro language are 16-bit).
constexpr std::size_t kMaxLineLength = 32767;

}  // namespace lom
