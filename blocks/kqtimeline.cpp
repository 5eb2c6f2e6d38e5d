/*
 * Gathers a timeline block's rows in a local string and, at the closing tag, puts the finished
 * table into the block's current line, where the caller finds it.
 */
#include "blocks/kqtimeline.h"

#include "blocks/handler.h"

namespace lom {

void dotimeline(BlockInput& block) {
    std::string& line = block.line;
    std::string out =
        "<table border=0 cellspacing=0 cellpadding=2 bgcolor=293163><tr><td><table border=0 "
        "cellspacing=2 cellpadding=6 bgcolor=white>";
    for (;;) {
        if (!block.next()) {
            block.unclosed("BIG OOPS! kqtimeline");
            return;
        }
        // The directive stays in the current line for the caller; rows gathered so far are
        // dropped.
        if (line.starts_with("@")) {
            blockoops(block, "kqtimeline");
            return;
        }
        if (line.starts_with("</kqtimeline")) {
            line = out + "</table></td></tr></table>";
            return;
        }
        // Only the first bar splits: "1215|Magna Carta|signed" keeps "Magna Carta|signed" as text.
        const std::size_t bar = line.find('|');
        if (bar == std::string::npos) {
            block.report("Oops! kqtimeline");
            return;
        }
        // The date cell's bold and font elements stay open; browsers close them with the cell.
        out += "<tr><td bgcolor=293163><b><font color=white>" + line.substr(0, bar) + "</td><td>" +
               line.substr(bar + 1) + "</td></tr>";
    }
}

}  // namespace lom
