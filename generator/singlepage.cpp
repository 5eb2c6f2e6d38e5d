#include "generator/singlepage.h"

#include "generator/runstate.h"

namespace lom {

void writesinglepage(RunState& st) { st.page_index = st.page_total + 1; }

}  // namespace lom
