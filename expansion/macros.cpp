#include "expansion/macros.h"

#include "generator/runstate.h"

namespace lom {

bool expand_pairs_and_snippets(RunState& st) {
    (void)st;
    return true;
}

void expand_links_and_strings(RunState& st) { (void)st; }

void expand_late_popups(RunState& st) { (void)st; }

void write_showhide_script(RunState& st) { st.macros.showhide_ids.clear(); }

void end_page_macros(RunState& st) {
    st.macros.popup_counter = 0;
    st.macros.showhide_ids.clear();
}

}  // namespace lom
