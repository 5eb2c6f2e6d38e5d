/*
 * Works out what the shell starts with: the site directory, the settings file that will store it,
 * and the editor command. Each choice runs through its sources in a fixed order and ends in a
 * fallback, so a missing or empty file is not an error. Nothing is written or reported here;
 * editor_check returns its complaint as text for the caller to show.
 */
#include "shell/startup.h"

#include <cstdlib>
#include <filesystem>

#include "base/clock.h"
#include "base/config.h"
#include "base/filesystem.h"
#include "base/paths.h"
#include "base/process.h"
#include "base/text.h"
#include "shell/launch.h"
#include "shell/lists.h"

namespace lom {

namespace {

// The first line of a file, or nothing when the file is missing or its first line is empty.
std::optional<std::string> first_line(const FileSystem& fs, const std::string& path) {
    std::string bytes;
    if (!fs.is_file(path) || !fs.read(path, bytes)) return std::nullopt;
    LineReader reader(bytes);
    std::string line;
    if (!reader.next(line) || line.empty()) return std::nullopt;
    return line;
}

}  // namespace

// On Windows the root comes from the path itself, so "C:\work\" gives "C:\"; a path without a
// root, and any path elsewhere, gives the bare separator.
std::string root_of(const std::string& dir) {
#ifdef _WIN32
    std::filesystem::path root = std::filesystem::path(dir).root_path();
    if (!root.empty()) return with_trailing_sep(root.string());
#else
    (void)dir;
#endif
    return std::string(1, kSep);
}

StartDirs loadsettings(const FileSystem& fs, const std::optional<std::string>& argument,
                       const std::string& start_dir, const std::string& config_dir) {
    StartDirs out;
    std::optional<std::string> dir;
    if (argument) {
        // An empty argument still counts as given: lom.ini is not read, and the site falls back to
        // the root.
        dir = argument->empty() ? std::nullopt : argument;
        out.settings_file = config_dir + kSettingsFileName;
    } else if (fs.is_file(start_dir + kSettingsFileName)) {
        out.settings_file = start_dir + kSettingsFileName;
        dir = first_line(fs, out.settings_file);
    } else {
        out.settings_file = config_dir + kSettingsFileName;
        dir = first_line(fs, out.settings_file);
    }
    // A stored directory that has since vanished is treated like none at all, so start-up still
    // gets a directory to enter.
    if (dir && fs.is_dir(*dir)) {
        out.site_dir = with_trailing_sep(*dir);
    } else {
        out.site_dir = root_of(start_dir);
    }
    return out;
}

std::string settings_line(const std::string& site_dir) { return site_dir + "\r\n"; }

std::vector<std::string> choose_editor(const FileSystem& fs, const std::string& config_dir,
                                       const Settings& settings, const std::string& legacy_dir) {
    if (std::optional<std::string> line =
            first_line(fs, config_file(fs, config_dir, kEditorFileName, legacy_dir))) {
        std::string_view trimmed = trim(*line);
        // A line with a directory part naming a file is one program path, blanks and all.
        if (trimmed.find_first_of(kSep == '/' ? "/" : "/\\") != std::string_view::npos &&
            fs.is_file(std::string(trimmed))) {
            // Returned unsplit, so an existing "/opt/my editor" stays one program instead of
            // becoming "/opt/my" with the argument "editor".
            return {std::string(trimmed)};
        }
        // Split from the untrimmed line. A line that cannot be split, or holds no words, falls
        // through to the editor setting.
        std::optional<std::vector<std::string>> words = split_command(*line);
        if (words && !words->empty()) return *words;
    }
    return editor_command(settings);
}

std::string editor_check(const std::vector<std::string>& editor, const std::string& config_dir) {
    // An empty result means the editor was found; only the program word is looked up, not its
    // arguments.
    if (!editor.empty() && program_found(editor[0])) return {};
    const std::string name = editor.empty() ? std::string() : editor[0];
    return "The editor " + lom::quoted(name) + " cannot be found; name one in " + config_dir +
           kEditorFileName + " or set editor in " + config_dir + "settings.ini";
}

}  // namespace lom
