// Navigation conditionals: yes/no ("??") and group ("?!") texts chosen by the current page.
#pragma once

namespace lom {

struct RunState;
struct CallSite;
struct Expanded;

/// The text of the "??" call of entry n that begins its site's rest.
Expanded yesno(RunState& st, const CallSite& at, int n);
/// The text of the "?!" call of entry n that begins its site's rest.
Expanded groupnav(RunState& st, const CallSite& at, int n);

/// Every group call of the current line, entries 1 to 9 in turn.
void expand_group_calls(RunState& st);
/// Every yes/no call of the current line, entries 1 to 9 in turn; they come after the group
/// calls, so a group text may hold a yes/no call but not the reverse.
void expand_yesno_calls(RunState& st);

}  // namespace lom
