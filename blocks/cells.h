// The cell prefix language shared by the two table converters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lom {

/// The cells of a row: the pieces between tabs; an empty line has none.
std::vector<std::string_view> split_cells(std::string_view line);

/// The attributes a cell's prefixes set, and the text after them, trimmed.
struct Cell {
    std::string spans;       ///< " rowspan=" and " colspan=" attributes, in prefix order
    std::string background;  ///< the six characters after the last "##"; empty when none
    bool has_background = false;
    std::string class_name;  ///< the text of the last "{{...}}"
    bool has_class = false;
    std::string text;
};

/// Strips "^^" (row span), "++" (column span), "##" (colour) and, when `classes` is set,
/// "{{name}}" prefixes from the start of the cell, in any order and number. An empty cell
/// becomes "&nbsp;" first. A "{{" without "}}" is cell text.
Cell parse_cell(std::string_view text, bool classes);

}  // namespace lom
