// The template reader: "_template.txt" and its include files into the top and bottom tables.
#pragma once

namespace lom {

struct RunState;

/// Fills the template top and bottom tables and their totals. A missing file leaves the pages
/// without their frame, as the pass goes on; false only when a template file exists but
/// cannot be read, which stops the pass before any page is written.
bool readtemplate(RunState& st);

constexpr int kMaxTemplateLines = 1000;

}  // namespace lom
