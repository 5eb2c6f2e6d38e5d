// Outside programs of the desktop program: their command lines as argument vectors, and the one
// place that starts them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lom {

class FileSystem;
class Settings;

/// Starts a program detached in `working_dir` (the site directory, so that it inherits it as
/// a program started from the window always did), from an argument vector and without a
/// shell; false when it could not be started. Every outside program of the desktop program
/// starts here.
bool start_program(const std::vector<std::string>& argv, const std::string& working_dir);

/// True when `program` names an executable file, directly (a path) or on PATH.
bool program_found(const std::string& program);

/// The command words of a setting (shell-like quoting), else those of `fallback`; nothing
/// when the setting is unset and the fallback is empty.
std::vector<std::string> setting_command(const Settings& settings, std::string_view key,
                                         std::string_view fallback);

/// The command followed by `arg` as one more argument, blanks and all.
std::vector<std::string> with_argument(std::vector<std::string> command, const std::string& arg);

/// The files "Open all ..." opens, in order: `name` in the site directory, then in each member
/// directory of "_group.txt" (relative to the site directory, or absolute); only the site
/// directory's when there is no group file. `site_dir` ends with the separator.
std::vector<std::string> group_files(const FileSystem& fs, const std::string& site_dir,
                                     const std::string& name);

}  // namespace lom
