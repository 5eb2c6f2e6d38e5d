// Per-build state of the macro families: before/after pairs, popups and show/hide sections.
#pragma once

#include <string>
#include <vector>

namespace lom {

struct MacroState {
    /// After-part of the pair most recently opened; replaces a line that is exactly "]]".
    std::string pending_after;
    /// Popups made on the page being written.
    int popup_counter = 0;
    /// Ids of the show/hide sections of the page being written.
    std::vector<std::string> showhide_ids;
};

}  // namespace lom
