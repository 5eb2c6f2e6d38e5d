#include "blocks/kqsidebar.h"

#include <string>

namespace lom {

void dosidebar(std::string& line, std::string_view align, std::string_view width) {
    const std::size_t open = line.find("<kqsidebar");
    // The dispatcher takes the tag in any case after "<kq"; only the exact tag is set.
    if (open == std::string::npos) return;
    line.replace(open, 12,
                 "<table cellspacing=0 cellpadding=6 align=" + std::string(align) +
                     " width=" + std::string(width) +
                     " border=0 bgcolor=\"#ffeecc\" hspace=7><TR><TD><font "
                     "face='verdana,geneva,arial,helvetica,helv' size=2>");
    const std::size_t close = line.find("</kqsidebar");
    if (close == std::string::npos) return;
    line.replace(close, 13, "</td></tr></table>");
}

}  // namespace lom
