// Navigation conditionals: yes/no ("??") and group ("?!") texts chosen by the current page.
#pragma once

#include <string>

namespace lom {

struct LineContext;
struct CallSite;
struct Expanded;

/// The text of the "??" call of entry n that begins its site's rest.
Expanded yesno(LineContext& cx, const CallSite& at, int n);
/// The text of the "?!" call of entry n that begins its site's rest.
Expanded groupnav(LineContext& cx, const CallSite& at, int n);

/// Every group call of the line, entries 1 to 9 in turn.
void expand_group_calls(std::string& line, LineContext& cx);
/// Every yes/no call of the line, entries 1 to 9 in turn; they come after the group calls,
/// so a group text may hold a yes/no call but not the reverse.
void expand_yesno_calls(std::string& line, LineContext& cx);

}  // namespace lom
