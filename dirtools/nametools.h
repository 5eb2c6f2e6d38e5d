// The name tools of the site directory: thumbnail marks, web-safe names, text replacement and
// lower-casing, each renaming the ordinary files of the current directory.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lom {

class FileSystem;
class Reporter;

/// The names of the current directory's ordinary files in listing order: no directories, no
/// hidden files (a leading "."), nothing that is not a plain file.
std::vector<std::string> ordinary_files(const FileSystem& fs);

/// The first ordinary file of the current directory, or "" (the rename window's find box).
std::string first_ordinary_file(const FileSystem& fs);

/// The user's home directory ($HOME; %USERPROFILE% on Windows), empty when it is not set.
std::string home_dir();

/// Why the name tools must not run in `dir`, empty when they may: the root of a file system
/// and the home directory itself hold names that other programs rely on.
std::string name_tools_refusal(std::string_view dir, std::string_view home);

/// New names, one rule each; a name that needs no change comes back as it is.
std::string thumbnail_name(std::string_view name);
std::string web_safe_name(std::string_view name);
std::string replaced_name(std::string_view name, std::string_view find, std::string_view with);

// Each tool below first refuses, with one message, to run where name_tools_refusal says.

/// Adds "_t" before ".gif" and ".jpg" of every picture not yet marked.
void dodirt(FileSystem& fs, Reporter& reporter);
/// Makes every ordinary file's name safe for the web and lower case.
void dodirfix(FileSystem& fs, Reporter& reporter);
/// Replaces `find` by `with` in every ordinary file's name; an empty `find` is refused with
/// the rename window's message.
void dorenamefiles(FileSystem& fs, Reporter& reporter, std::string_view find,
                   std::string_view with);
/// "l/c dir": renames every ordinary file to its lower-case name.
void lower_case_names(FileSystem& fs, Reporter& reporter);

/// The renames of one run in their order, old name and new; with `dry_run` the names are left
/// as they are and the list says what the run would do.
struct RenameLog {
    bool dry_run = false;
    std::vector<std::pair<std::string, std::string>> renamed;
};

enum class NameTool { kThumbnails, kWebSafe, kLowerCase, kReplace };

/// One of the tools above, each rename kept in `log` when it is given; `find` and `with`
/// belong to kReplace.
void run_name_tool(NameTool tool, FileSystem& fs, Reporter& reporter, RenameLog* log,
                   std::string_view find = {}, std::string_view with = {});

}  // namespace lom
