// The block tag scanner: "<kq" block tags of the page list become one generated line each.
#pragma once

#include <string>
#include <string_view>

namespace lom {

struct RunState;
class LineReader;

/// Called for a page-list line that contains "<kq"; may read further lines from `in` and
/// leaves the generated block in the line of the pass.
void scanblocks(RunState& st, LineReader& in);
/// Dispatches the first block tag of the line of the pass to its handler.
void doblock(RunState& st, LineReader& in);
/// Called for an include-file line that contains "<kqtab"; reads the rest of the table from
/// the include file.
void kqtabtable2(RunState& st, LineReader& in);

}  // namespace lom
