// The timeline block: "date|text" lines become a two-column table with a dark date column.
#pragma once

namespace lom {

class BlockInput;

/// Reads the lines up to the "</kqtimeline" line.
void dotimeline(BlockInput& block);

}  // namespace lom
