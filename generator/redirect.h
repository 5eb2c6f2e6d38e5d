// Redirect pages for moved pages.
#pragma once

#include <string>

namespace lom {

struct PageRecord;

/// The complete redirect page of the page with this record; kind 1 (">") or 2 (">>").
std::string redirectpage(const PageRecord& rec, int kind);

}  // namespace lom
