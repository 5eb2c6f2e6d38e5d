// Navigation conditionals: yes/no ("??") and group ("?!") texts chosen by the current page.
#pragma once

#include <cstddef>

namespace lom {

struct RunState;

/// Replaces the "??" call of entry n whose marker starts at `pos` in the current line.
void yesno(RunState& st, std::size_t pos, int n);
/// Replaces the "?!" call of entry n whose marker starts at `pos` in the current line.
void groupnav(RunState& st, std::size_t pos, int n);

/// Every group call of the current line, entries 1 to 9 in turn.
void expand_group_calls(RunState& st);
/// Every yes/no call of the current line, entries 1 to 9 in turn; they come after the group
/// calls, so a group text may hold a yes/no call but not the reverse.
void expand_yesno_calls(RunState& st);

}  // namespace lom
