/*
 * Turns tab-separated lines into one HTML table with a style block to match. Lines are read until
 * the closing tag: option lines count only before the first row, and each later line is split into
 * cells and added to the row text. The style block is made after the last row, when the widest row
 * is known. The result replaces the block's current line, and an unclosed table returns before
 * anything is written there or to the collected styles.
 */
#include "blocks/kqtable.h"

#include "base/text.h"
#include "blocks/cells.h"
#include "blocks/handler.h"

namespace lom {

namespace {

// Column rules are written for td cells only. Header cells carry the same r1, r2 classes but keep
// the centred text of the th rule.
std::string style_block(const std::string& class_name, const std::string& font, int columns) {
    const std::string s = "   ." + class_name + " ";
    std::string out = "<style>\r\n";
    out += s + "{border-collapse:collapse;font:" + font + " arial,sans-serif;}\r\n";
    out += s +
           "th {border:1px black solid;background-color:#eee;font-weight:bold;"
           "text-align:center;vertical-align: top;}\r\n";
    out += s + "td {border:1px black solid;padding:2px 4px;vertical-align: top;}\r\n";
    for (int k = 1; k <= columns; ++k) {
        out += s + "td.r" + std::to_string(k) + " {padding:2px 4px;text-align:left;}\r\n";
    }
    out += "</style>\r\n";
    return out;
}

}  // namespace

void dotable(BlockInput& block, int style) {
    std::string class_name = style == 1 ? "kqtable1" : "kqtable";
    const std::string font = style == 1 ? "10pt/12pt" : "9pt/11pt";
    std::string width;
    int rows = 0;
    // Index of the last cell in the longest row, so the column count is one more. Starting at 0, a
    // table without rows still gets the rule for r1.
    std::size_t max_cell = 0;
    std::string rows_text;

    for (;;) {
        // Set anew for each line, so "h:" makes a header of its own row only.
        std::string_view tag = "td";
        if (!block.next()) {
            block.unclosed("Forgot to close your kqtable!");
            return;
        }
        std::string_view line = block.line;
        // A single "@" starts a new entry, so the table must have been left open; "@@" is cell
        // text. The line stays in the block for the caller to store.
        if (line.starts_with("@") && !line.starts_with("@@")) {
            block.report(block.line + "\r\nForgot to close your kqtable!");
            return;
        }
        // Removed before the tests below, so "h:" in front of a closing tag still closes the
        // table.
        if (line.starts_with("h:")) {
            line.remove_prefix(2);
            tag = "th";
        }
        if (line.starts_with("</kqtable")) break;
        // Options don't raise the row count, so several may stand in any order; after the first
        // row the same text is an ordinary cell.
        if (rows == 0) {
            if (starts_with_ci(line, "class:")) {
                class_name = std::string(trim(line.substr(6)));
                continue;
            }
            if (starts_with_ci(line, "width:")) {
                width = " width=\"" + std::string(trim(line.substr(6))) + "\"";
                continue;
            }
            if (line.starts_with("cols:")) continue;
        }
        ++rows;
        const std::vector<std::string_view> cells = split_cells(line);
        // An empty line gives no cells, and size() - 1 would wrap around. Such a line adds only a
        // row end.
        if (!cells.empty() && cells.size() - 1 > max_cell) max_cell = cells.size() - 1;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Cell cell = parse_cell(cells[i], true);
            if (i == 0) rows_text += "<tr>";
            rows_text += "<";
            rows_text += tag;
            rows_text += cell.spans;
            if (cell.has_background) {
                rows_text += " style=\"background-color:#" + cell.background + ";\" ";
            }
            // A cell's own class replaces the column class, so the rule for its column no longer
            // applies to it.
            rows_text += cell.has_class ? " class=\"" + cell.class_name + "\""
                                        : " class=\"r" + std::to_string(i + 1) + "\"";
            rows_text += ">" + cell.text + "</";
            rows_text += tag;
            rows_text += ">";
        }
        rows_text += "</tr>\r\n";
    }

    const std::string styles = style_block(class_name, font, static_cast<int>(max_cell) + 1);
    std::string table =
        "<table class=\"" + class_name + "\"" + width + ">\r\n" + rows_text + "</table>\r\n";
    // Any class name beginning with "kqtable" keeps its styles in front of the table,
    // "kqtable-wide" included.
    if (class_name.starts_with("kqtable")) {
        block.line = styles + table;
    } else {
        block.line = std::move(table);
        block.style_text += styles;
    }
}

}  // namespace lom
