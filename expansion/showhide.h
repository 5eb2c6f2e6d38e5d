// Show/hide sections: a label that opens its hidden block, and the script the page needs.
#pragma once

#include <cstddef>
#include <string_view>

namespace lom {

struct RunState;

constexpr std::string_view kShowhideName = "!!SHOWHIDE[";

/// Replaces the call whose name starts at `pos` in the current line and records its id.
void showhide(RunState& st, std::size_t pos);

}  // namespace lom
