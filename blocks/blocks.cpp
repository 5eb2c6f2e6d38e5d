#include "blocks/blocks.h"

#include "base/text.h"
#include "generator/runstate.h"

namespace lom {

// Block tags are not converted yet: the line is stored as written.
void scanblocks(RunState& st, LineReader& in) {
    (void)st;
    (void)in;
}

void kqtabtable2(RunState& st, LineReader& in) {
    (void)st;
    (void)in;
}

}  // namespace lom
