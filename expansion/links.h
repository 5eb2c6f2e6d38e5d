// Link macros: popup windows, mail links hidden from address harvesters, image swaps.
#pragma once

#include <string_view>

namespace lom {

struct LineContext;
struct CallSite;
struct Expanded;

constexpr std::string_view kPopName = "!!POP[";
constexpr std::string_view kMailtoName = "!!MAILTO[";
constexpr std::string_view kSwapName = "!!SWAP[";

/// Each makes the markup of the call that begins its site's rest.
Expanded popup(LineContext& cx, const CallSite& at);
Expanded mailto(LineContext& cx, const CallSite& at);
Expanded swap(LineContext& cx, const CallSite& at);

}  // namespace lom
