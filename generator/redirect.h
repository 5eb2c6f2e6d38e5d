// Redirect pages for moved pages.
#pragma once

#include <string>

namespace lom {

struct RunState;

/// The complete redirect page of the page being written; kind 1 (">") or 2 (">>").
std::string redirectpage(const RunState& st, int kind);

}  // namespace lom
