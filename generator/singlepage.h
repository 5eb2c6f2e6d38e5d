// The single-page document "_singlehtml.txt".
#pragma once

namespace lom {

struct RunState;

/// The page loop of single-page mode: writes "_singlehtml.txt" instead of the pages.
void writesinglepage(RunState& st);

}  // namespace lom
