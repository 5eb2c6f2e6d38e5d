/*
 * Collects a play script row by row into one table, reading lines until the close tag. The table
 * reaches the line only on that exit; the others report an error and drop it from the output.
 */
#include "blocks/kqplaywright.h"

#include "blocks/handler.h"

namespace lom {

void doplaywright(BlockInput& block) {
    std::string& line = block.line;
    std::string out = "<center><table border=0 cellspacing=0 cellpadding=5>";
    for (;;) {
        if (!block.next()) {
            block.unclosed("BIG OOPS! Missing close kqplaywright: " + out);
            return;
        }
        // The line is left as read, so a page entry that interrupts the block is not lost.
        if (line.starts_with("@")) {
            blockoops(block, "Missing close kqplaywright: " + out);
            return;
        }
        if (line.starts_with("</kqplaywright>")) {
            line = out + "</table></center><p>";
            return;
        }
        // The nested tag is discarded, and the line after it becomes the result.
        if (line.starts_with("<kq")) {
            if (!block.next()) {
                block.unclosed("BIG OOPS! Missing close kqplaywright: " + out);
                return;
            }
            block.report("Oops! kqplaywright error before: " + line);
            return;
        }
        // Only the first tab separates speaker and speech; later tabs stay in the speech.
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            out += "<tr><td colspan=2><font face='geneva,arial,helvetica,helv' size=2>" + line +
                   "</td></tr>";
        } else {
            out +=
                "<tr><td align=right valign=top><font face='geneva,arial,helvetica,helv' "
                "size=2 color=#aa0000>" +
                line.substr(0, tab) + "</font></td><td>" + line.substr(tab + 1) + "</td></tr>";
        }
    }
}

}  // namespace lom
