// The line expansion engine: the fixed order of macro steps and the built-in @-variables.
#pragma once

#include <string>
#include <string_view>

namespace lom {

struct LineContext;
struct Origin;

/// A list that a line stands for, which the page writer writes in its place.
enum class ListHere { kNone, kToc, kSitemap };

/// Expands `line` in place for the page of `cx`; `origin` is where the line came from, for
/// messages. A line that is a list marker ("<!--TOC HERE-->", "<!--SITEMAPHERE-->") is
/// emptied, and the result names the list. The page index lies between 1 and the page count.
[[nodiscard]] ListHere expandline(std::string& line, const Origin& origin, LineContext& cx);
/// True when `expandline` gives back the line as it stands on every page and in every pass,
/// and reports nothing (false for some lines that do too).
bool expands_to_itself(std::string_view line);
/// Shows the message, about the line of `cx`, unless a macro error was shown since the last
/// run reset.
void reportonce(LineContext& cx, std::string_view text);
/// The built-in variables of the line, the step after the macro families and before the late
/// popups; true when something was replaced.
bool replace_builtins(std::string& line, LineContext& cx);
/// The same done plainly, one table row after the other: the reference of the fast form.
bool replace_builtins_by_row(std::string& line, LineContext& cx);
/// Replaces every occurrence of name in the line by value, without regard to case.
void replacevar(std::string& line, std::string_view name, std::string_view value);

/// The last path component up to its first ".": dir/sub\page.old.htm gives page.
std::string filestem(std::string_view name);
/// ../page.htm gives page.htm; other names stay.
std::string stripdots(std::string_view name);
/// "" for names beginning with "index", else "/" + name.
std::string sitepath(std::string_view name);
/// Every double quote becomes "&quot;" (titles in attributes, fields of quiz scripts).
std::string quotetitle(std::string_view title);
/// Every blank becomes "%20".
std::string spaceencode(std::string_view text);

}  // namespace lom
