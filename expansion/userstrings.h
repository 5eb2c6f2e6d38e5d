// User strings, parameterised snippets and before/after pairs of the page list's definitions.
#pragma once

#include <cstddef>

#include "generator/runstate.h"

namespace lom {

/// Expands the snippet call of entry n (1 to 9) whose marker starts at `pos` in the current
/// line, from the "!!" table or, with `table` kDollar, the "$$" table.
void expandsnippet(RunState& st, std::size_t pos, int n, UserTable table);

/// A line that is exactly "]]" becomes the pending after-text.
void close_pair(RunState& st);
/// Opening pair lines: false, after reporting "blunder in: ", when the pair has no "|".
bool open_pairs(RunState& st);
/// Every snippet call of the "!!" (kSnippet) or "$$" (kDollar) table, entries 1 to 9 in turn.
void expand_snippets(RunState& st, UserTable table);
/// Every "@@" (kAtAt) or "%%" (kPercent) user string, entries 1 to 9 in turn; a popup and an
/// image swap are expanded after each substitution.
void expand_user_strings(RunState& st, UserTable table);

}  // namespace lom
