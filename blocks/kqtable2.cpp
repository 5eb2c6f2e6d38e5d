/*
 * Converts a table block from an include file into plain HTML without style sheets. Values known
 * only after the last row, such as the heading's column span, are held as placeholders in the text
 * and replaced at the end. The finished table takes the place of the current line.
 */
#include <string>

#include "base/text.h"
#include "blocks/blocks.h"
#include "blocks/cells.h"
#include "blocks/handler.h"
#include "generator/runstate.h"

namespace lom {

namespace {

// An unknown value gives empty text, so its placeholder simply disappears.
std::string_view align_markup(std::string_view align) {
    if (align == "left") return "align=left hspace=8";
    if (align == "right") return "align=right hspace=8";
    if (align == "full") return "width=100% ";
    return {};
}

}  // namespace

void kqtabtable2(RunState& st, LineReader& in) {
    BlockInput block = BlockInput::include(st, in);
    // A reference, so it shows each line that next() reads, and assigning to it at the end stores
    // the table.
    std::string& line = block.line;
    std::string table = "<table cellspacing=\"0\" cellpadding=\"0\">\r\n";
    int rows = 0;
    std::size_t max_cell = 0;
    std::string align, cols, heading;

    for (;;) {
        if (!block.next()) {
            block.unclosed("BIG OOPS! kqtable!!");
            return;
        }
        // Here "@@" ends the block as well, unlike in the page-list table.
        if (line.starts_with("@")) {
            blockoops(block, "kqtable!!");
            return;
        }
        if (line.starts_with("</kqtable")) break;
        if (rows == 0) {
            // Positions in from_pos count from 1, so 3 is the first character after "h:". A
            // repeated heading line adds another placeholder, and all of them receive the last
            // heading.
            if (line.starts_with("h:")) {
                table += "%%headtext%%";
                heading = "<tr><td colspan=%%colcounter%%>" + std::string(trim(from_pos(line, 3))) +
                          "</td></tr>";
                continue;
            }
            if (line.starts_with("align:")) {
                align = std::string(trim(from_pos(line, 7)));
                continue;
            }
            if (line.starts_with("cols:")) {
                cols = std::string(trim(from_pos(line, 6)));
                continue;
            }
        }
        ++rows;
        const std::vector<std::string_view> cells = split_cells(line);
        if (!cells.empty() && cells.size() - 1 > max_cell) max_cell = cells.size() - 1;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Cell cell = parse_cell(cells[i], false);
            if (i == 0) table += "<tr>";
            table += "<td" + cell.spans;
            if (cell.has_background) table += " bgcolor=\"#" + cell.background + "\"";
            table += ">" + cell.text + "</td>";
        }
        table += "</tr>\r\n";
    }

    std::string out = table + "</table>";
    // Any align line, even one with an unknown value, adds a line end after the table.
    if (!align.empty()) {
        out += "\r\n";
        replace_all(out, "%%ALIGN%%", align_markup(align));
    } else {
        // The space in front goes too, so an image tag closes without a gap.
        replace_all(out, " %%ALIGN%%", "");
    }
    // Filled in after the align step and before the colour step, so colour tags in a heading are
    // converted but an align mark there isn't. A "cols:" value takes precedence over the counted
    // width.
    if (!heading.empty()) {
        if (cols.empty()) cols = std::to_string(max_cell + 1);
        replace_all(heading, "%%colcounter%%", cols);
        replace_all(out, "%%headtext%%", heading);
    }
    replace_all(out, "<kqorange>", "<font color=\"#FFE4C1\">");
    replace_all(out, "</kqorange>", "</font>");
    line = std::move(out);
}

}  // namespace lom
