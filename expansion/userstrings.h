// User strings, parameterised snippets and before/after pairs of the page list's definitions.
#pragma once

#include "expansion/linecontext.h"

namespace lom {

struct CallSite;
struct Expanded;

/// The text of the snippet call of entry n (1 to 9) that begins its site's rest, from the "!!"
/// table or, with `table` kDollar, the "$$" table.
Expanded expandsnippet(LineContext& cx, const CallSite& at, int n, UserTable table);

/// A line that is exactly "]]" becomes the pending after-text.
void close_pair(std::string& line, const MacroState& macros);
/// Opening pair lines: false, after reporting "blunder in: ", when the pair has no "|".
bool open_pairs(std::string& line, LineContext& cx);
/// Every snippet call of the "!!" (kSnippet) or "$$" (kDollar) table, entries 1 to 9 in turn.
void expand_snippets(std::string& line, LineContext& cx, UserTable table);
/// Every "@@" (kAtAt) or "%%" (kPercent) user string, entries 1 to 9 in turn; a popup and an
/// image swap are expanded after each substitution.
void expand_user_strings(std::string& line, LineContext& cx, UserTable table);

}  // namespace lom
