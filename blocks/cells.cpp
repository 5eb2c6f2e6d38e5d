/*
 * Splits a table row into cells and peels the prefixes off each cell, turning them into attributes
 * and leaving the trimmed text.
 */
#include "blocks/cells.h"

#include "base/text.h"

namespace lom {

std::vector<std::string_view> split_cells(std::string_view line) {
    if (line.empty()) return {};
    return split(line, '\t');
}

namespace {

// substr throws when the position lies past the end, so a cut-off prefix such as a bare "^^"
// yields an empty view here instead.
std::string_view take(std::string_view s, std::size_t pos, std::size_t n) {
    return pos < s.size() ? s.substr(pos, n) : std::string_view();
}

std::string_view drop(std::string_view s, std::size_t n) {
    return n < s.size() ? s.substr(n) : std::string_view();
}

}  // namespace

// Each pass strips one prefix: "^^2++3 x" gives " rowspan=2 colspan=3" and the text "x". Spans add
// up, while a later colour or class replaces the earlier one. Trimming comes last, so a space
// before a prefix ends the loop.
Cell parse_cell(std::string_view text, bool classes) {
    Cell cell;
    if (text.empty()) text = "&nbsp;";
    for (;;) {
        if (text.starts_with("^^")) {
            cell.spans += " rowspan=" + std::string(take(text, 2, 1));
            text = drop(text, 3);
        } else if (text.starts_with("++")) {
            cell.spans += " colspan=" + std::string(take(text, 2, 1));
            text = drop(text, 3);
        } else if (text.starts_with("##")) {
            cell.background = std::string(take(text, 2, 6));
            cell.has_background = true;
            text = drop(text, 8);
        } else if (classes && text.starts_with("{{") &&
                   text.find("}}", 2) != std::string_view::npos) {
            const std::size_t close = text.find("}}", 2);
            cell.class_name = std::string(text.substr(2, close - 2));
            cell.has_class = true;
            text = text.substr(close + 2);
        } else {
            break;
        }
    }
    cell.text = std::string(trim(text));
    return cell;
}

}  // namespace lom
