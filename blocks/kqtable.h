// The table block: tab-separated rows of the page list become a styled HTML table.
#pragma once

namespace lom {

class BlockInput;

/// Reads the rows up to the "</kqtable" line; style 0 is small type ("<kqtable>"), style 1
/// larger type ("<kqtable1>"). A class of the table's own sends its style block to the
/// collected style text instead of the page.
void dotable(BlockInput& block, int style);

}  // namespace lom
