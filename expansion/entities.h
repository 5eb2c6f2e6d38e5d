// The character entity table: characters that pasted text carries and the HTML character
// references (or plain ASCII) the text converters put in their place.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace lom {

/// One replacement: every occurrence of `find` (Unicode text) becomes `replace` (ASCII).
struct EntityRow {
    std::u32string_view find;
    std::u32string_view replace;
};

inline constexpr std::size_t kEntityRowCount = 97;

/// The rows in the order in which they are applied.
std::span<const EntityRow> entity_table();

/// Applies every row of the table, first to last, to the whole text, comparing exactly.
void apply_entities(std::u32string& text);

/// Replaces every non-overlapping occurrence, left to right, without rescanning inserted text.
void replace_all(std::u32string& s, std::u32string_view from, std::u32string_view to);

}  // namespace lom
