// Show/hide sections: a label that opens its hidden block, and the script the page needs.
#pragma once

#include <string_view>

namespace lom {

struct LineContext;
struct CallSite;
struct Expanded;

constexpr std::string_view kShowhideName = "!!SHOWHIDE[";

/// Makes the label and the opening of the section of the call that begins its site's rest,
/// and records the section's id.
Expanded showhide(LineContext& cx, const CallSite& at);

}  // namespace lom
