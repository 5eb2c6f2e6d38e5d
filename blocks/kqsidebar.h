// The sidebar block: a floating box of fixed width around text on the same line.
#pragma once

#include <string_view>

namespace lom {

struct RunState;

/// Opens the box at "<kqsidebarN>" in the current line and closes it at "</kqsidebarN>"
/// when that stands on the same line.
void dosidebar(RunState& st, std::string_view align, std::string_view width);

}  // namespace lom
