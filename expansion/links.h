// Link macros: popup windows, mail links hidden from address harvesters, image swaps.
#pragma once

#include <cstddef>
#include <string_view>

namespace lom {

struct RunState;

constexpr std::string_view kPopName = "!!POP[";
constexpr std::string_view kMailtoName = "!!MAILTO[";
constexpr std::string_view kSwapName = "!!SWAP[";

/// Each replaces the call whose name starts at `pos` in the current line.
void popup(RunState& st, std::size_t pos);
void mailto(RunState& st, std::size_t pos);
void swap(RunState& st, std::size_t pos);

}  // namespace lom
