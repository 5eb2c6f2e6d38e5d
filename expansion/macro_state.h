// Per-build state of the macro families: before/after pairs, popups and show/hide sections.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "expansion/splitline.h"

namespace lom {

struct MacroState {
    /// A macro message was shown since the last run reset; later ones are not.
    bool warning_given = false;
    /// After-part of the pair most recently opened; replaces a line that is exactly "]]".
    std::string pending_after;
    /// Simple popups made on the page being written; window names count from popwin1.
    int popup_counter = 0;
    /// Ids of the show/hide sections of the page being written, each in double quotes,
    /// separated by commas: the argument list of the page's script.
    std::string showhide_ids;
    /// Names of the swap pictures on the page being written ("imagehome" of alias home).
    std::unordered_set<std::string> swap_images;

    // Working buffers reused from line to line, so that expanding a call allocates nothing
    // once they have grown. `parts` views the argument text of the call being expanded.
    std::string out;
    std::string body;
    std::string tmp;
    std::vector<std::string_view> parts;
    /// A buffer that text replacements build into, so that a line costs no allocation.
    std::string scratch;
    /// The line while a loop expands its calls.
    SplitLine split;
    /// How many calls a loop expands the plain way, searching the line from its start after
    /// each call and moving the rest of it, before it splits the line and goes on in one scan.
    /// The plain way costs less for the few calls of most lines but grows with the square of
    /// the line; tests compare 0 (one scan only) with no limit (plain only).
    std::size_t rounds_in_place = 8;
};

}  // namespace lom
