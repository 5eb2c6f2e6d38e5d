#include "expansion/serverscript.h"

#include "generator/runstate.h"

namespace lom {

void expand_server_directives(RunState& st) { (void)st; }

}  // namespace lom
