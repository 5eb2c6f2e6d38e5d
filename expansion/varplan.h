// Where the built-in variables stand in a line, worked out once for lines that recur.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace lom {

/// A line cut into text and variables: each piece is the text [begin, end) of the line,
/// followed by the value of table row `row` (none when negative).
struct VarPiece {
    std::uint32_t begin = 0, end = 0;
    int row = -1;
};

struct VarPlan {
    std::vector<VarPiece> pieces;
    /// False when a value could join the text before it into a name: such a line is done
    /// row by row.
    bool walkable = true;
    bool any = false;
};

/// Plans of template lines, which every page expands again; cleared by every build.
struct VarPlans {
    std::unordered_map<std::string, VarPlan> by_line;
    /// The plan of a line that is not kept.
    VarPlan scratch;
};

}  // namespace lom
