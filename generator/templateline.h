// Template line emission: meta lines, pass and position marks, marker comments.
#pragma once

namespace lom {

struct RunState;

/// Handles the current line (a copy of a template line) for the page being written and writes
/// what is left of it.
void templateline(RunState& st);
/// Applies a position mark ("=1=", "=2=", "=5=", "=8=", "=9=") to the current line.
void positionline(RunState& st);

}  // namespace lom
