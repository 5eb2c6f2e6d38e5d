// Link macros: popup windows, mail links hidden from address harvesters, image swaps.
#pragma once

#include <string_view>

namespace lom {

struct RunState;
struct CallSite;
struct Expanded;

constexpr std::string_view kPopName = "!!POP[";
constexpr std::string_view kMailtoName = "!!MAILTO[";
constexpr std::string_view kSwapName = "!!SWAP[";

/// Each makes the markup of the call that begins its site's rest.
Expanded popup(RunState& st, const CallSite& at);
Expanded mailto(RunState& st, const CallSite& at);
Expanded swap(RunState& st, const CallSite& at);

}  // namespace lom
