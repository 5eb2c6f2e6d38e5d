// Starting outside programs (editor, file browser, FTP client) without a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lom {

class Settings;

/// Splits a command text into words by shell-like rules: blanks separate words, single and
/// double quotes group, a backslash outside single quotes escapes the next character.
/// Nothing (no value) when a quote is left open.
std::optional<std::vector<std::string>> split_command(std::string_view text);

/// Starts the program named by argv[0] (searched on PATH) in `working_dir` (empty: this
/// process's current directory) without waiting for it and without a shell; false when it
/// could not be started.
bool start_detached(const std::vector<std::string>& argv, const std::string& working_dir);

/// The editor's command words: the "editor" setting, else $VISUAL, else $EDITOR, else
/// xdg-open.
std::vector<std::string> editor_command(const Settings& settings);

/// Opens a file in the editor, started in `working_dir`: the command words with the path as
/// one more argument.
bool open_in_editor(const Settings& settings, const std::string& path,
                    const std::string& working_dir);

}  // namespace lom
