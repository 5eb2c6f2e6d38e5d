// The files a build reads: read through one door, so that a page that would replace one of
// them, or a name no file system should see, is caught before anything is written.
#pragma once

#include <string>
#include <string_view>

#include "base/filesystem.h"

namespace lom {

struct Origin;
struct RunState;

enum class InputRead { kRead, kMissing, kUnreadable };

/// Reads a site file and remembers it as an input of the run. A file that exists but cannot
/// be read is reported here, "Cannot read NAME: REASON", at `origin` when one is given, and
/// marks the pass as stopped; a missing file is left to the caller's own message. `prepared`
/// (when given) is what was made of the bytes read ahead (FileSystem::read_prepared).
InputRead read_input(RunState& st, const std::string& path, std::string& out,
                     const Origin* origin = nullptr, Prepared* prepared = nullptr);

/// Remembers a file that the run will read later in the pass ("!++" lines).
void expect_input(RunState& st, std::string_view path);
/// True when `path` names a file the run has read or will read.
bool is_input(const RunState& st, std::string_view path);

/// The absolute, lexically normal form of `path` below `dir` (a full path ending with the
/// separator): "." and ".." resolved, "\" read as "/".
std::string normal_path(std::string_view dir, std::string_view path);

/// True when the text holds a control character (below 32, or 127), which no path taken
/// from a site file may hold: a NUL would end the name early at the system's door.
bool has_control_char(std::string_view text);

/// A text of a site file as a message quotes it: control characters as "?", and a text
/// longer than 80 characters cut to its first 60 and last 17 around "...".
std::string echo(std::string_view text);

}  // namespace lom
