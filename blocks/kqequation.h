// The equation block: "<kqequation>" terms "</kqequation>" inside one line become a table.
#pragma once

namespace lom {

class BlockInput;

/// Replaces the equation in the current line by its table; reads no further lines.
void doequation(BlockInput& block);

}  // namespace lom
