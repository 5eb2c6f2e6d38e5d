// Start-up decisions of the desktop program: the site directory, the settings file that "Store
// dir" writes, the editor and the clock.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/lists.h"

namespace lom {

class Clock;
class FileSystem;
class Settings;

inline constexpr const char* kSettingsFileName = "lom.ini";
inline constexpr const char* kEditorFileName = "lom_editpad.txt";

/// Where the start-up found the site directory and where "Store dir" writes it.
struct StartDirs {
    /// The directory to make current: an existing directory, or the root when none was found.
    std::string site_dir;
    std::string settings_file;
};

/// The command line's directory, else the first line of "lom.ini" in the start directory,
/// else that of "lom.ini" in the configuration directory. A value that is empty or names no
/// directory (a file, say) counts as missing. `start_dir` and `config_dir` end with the
/// separator.
StartDirs loadsettings(const FileSystem& fs, const std::optional<std::string>& argument,
                       const std::string& start_dir, const std::string& config_dir);

/// The root of the file system that holds `dir` ("/" on POSIX).
std::string root_of(const std::string& dir);

/// The one line "Store dir" and "Exit" write: the directory and a CR LF pair.
std::string settings_line(const std::string& site_dir);

/// The editor's command words: the first line of "lom_editpad.txt" (the configuration
/// directory's, else the legacy directory's, see config_file; one program path when it names
/// an existing file as a whole, blanks and all, else words by shell-like quoting), else the
/// `editor` setting, $VISUAL, $EDITOR, xdg-open. An empty first line counts as missing.
std::vector<std::string> choose_editor(const FileSystem& fs, const std::string& config_dir,
                                       const Settings& settings,
                                       const std::string& legacy_dir = legacy_config_dir());

/// The one start-up check of the editor: the message when its program cannot be found, else "".
std::string editor_check(const std::vector<std::string>& editor, const std::string& config_dir);

}  // namespace lom
