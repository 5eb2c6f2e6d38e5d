#include "generator/lists.h"

#include "generator/runstate.h"

namespace lom {

void writetoc(RunState& st) { (void)st; }
void dropdown(RunState& st) { (void)st; }
void tochere(RunState& st) { (void)st; }
void sitemaphere(RunState& st) { (void)st; }

}  // namespace lom
