// The sidebar block: a floating box of fixed width around text on the same line.
#pragma once

#include <string>
#include <string_view>

namespace lom {

/// Opens the box at "<kqsidebarN>" in the line and closes it at "</kqsidebarN>" when that
/// stands on the same line.
void dosidebar(std::string& line, std::string_view align, std::string_view width);

}  // namespace lom
