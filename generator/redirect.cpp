#include "generator/redirect.h"

#include "generator/runstate.h"

namespace lom {

std::string redirectpage(const RunState& st, int kind) {
    (void)st;
    (void)kind;
    return {};
}

}  // namespace lom
