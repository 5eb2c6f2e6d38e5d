// The play script block: "speaker<TAB>speech" lines and stage directions become a table.
#pragma once

namespace lom {

class BlockInput;

/// Reads the lines up to the "</kqplaywright>" line.
void doplaywright(BlockInput& block);

}  // namespace lom
