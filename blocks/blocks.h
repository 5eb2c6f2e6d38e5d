// The block tag scanner: "<kq" block tags of the page list become one generated line each.
#pragma once

namespace lom {

struct RunState;
class LineReader;

/// Called for a page-list line that contains "<kq"; may read further lines from `in` and
/// leaves the generated block in the current line.
void scanblocks(RunState& st, LineReader& in);
/// Called for an include-file line that contains "<kqtab".
void kqtabtable2(RunState& st, LineReader& in);

}  // namespace lom
