// The macro families that the engine calls at its fixed steps.
#pragma once

namespace lom {

struct RunState;

/// Steps 3 to 7: the closing pair line, early popups, before/after pairs, snippets and dollar
/// snippets. False when expansion ends here (a pair line without its "|").
bool expand_pairs_and_snippets(RunState& st);
/// Steps 9 to 17: video, mail links, show/hide, Flash, image swaps, group and yes/no
/// conditionals, user strings and percent strings.
void expand_links_and_strings(RunState& st);
/// Step 20: popups that the built-in variables brought in.
void expand_late_popups(RunState& st);

/// Writes the show/hide script of the page into the open page file.
void write_showhide_script(RunState& st);
/// Ends the per-page state of the macros (popup counter, show/hide list).
void end_page_macros(RunState& st);

}  // namespace lom
