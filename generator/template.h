// The template reader: "_template.txt" and its include files into the top and bottom tables.
#pragma once

namespace lom {

struct RunState;

/// Fills the template top and bottom tables and their totals.
void readtemplate(RunState& st);

constexpr int kMaxTemplateLines = 1000;

}  // namespace lom
