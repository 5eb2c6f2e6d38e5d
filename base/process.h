// Starting outside programs (editor, file browser, FTP client) without a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lom {

class Settings;

/// Splits a command text into words by shell-like rules: blanks separate words, single and
/// double quotes group, a backslash outside single quotes escapes the next character (inside
/// double quotes only a quote or a backslash; on Windows, where it separates directories, a
/// backslash outside quotes is an ordinary character).
/// Nothing (no value) when a quote is left open.
std::optional<std::vector<std::string>> split_command(std::string_view text);

/// Starts the program named by argv[0] (searched on PATH) in `working_dir` (empty: this
/// process's current directory) without waiting for it and without a shell; false when it
/// could not be started. On Windows it is started with CreateProcessW and the command line
/// of windows_command_line, without a console of its own; a batch file (which the system
/// hands to cmd.exe, whose quoting differs) is started only when no argument holds a
/// character that cmd.exe would take as its own.
bool start_detached(const std::vector<std::string>& argv, const std::string& working_dir);

/// The command line from which a Windows program's runtime (CommandLineToArgvW and the C
/// runtimes' rules) takes back exactly `argv`: each argument that needs it in double quotes,
/// with the backslashes before a quote doubled. The program name is parsed by other rules
/// (quotes only, no escapes); empty when it cannot be given, as one holding a double quote.
std::string windows_command_line(const std::vector<std::string>& argv);

/// The program's arguments, argv[0] included, as UTF-8 on Windows (taken from the wide
/// command line, since argv holds them in the ANSI code page, which may not have the
/// characters); elsewhere argv as it is.
std::vector<std::string> program_arguments(int argc, char** argv);

/// The path of the running program itself; empty when the system does not say.
std::string program_path();

#ifdef _WIN32
/// The system's text for one of its error codes (GetLastError), without the line break and
/// the full stop it ends with; "error N" when it has none.
std::string system_error_text(unsigned long code);

/// Runs the program `argv[0]` (a path) in this console with this program's standard handles
/// and waits for it to end, since Windows cannot replace a process by another as exec does:
/// its exit status, or nothing and the message, with the system's reason, in `*why` when it
/// cannot be started or how it ended cannot be learnt. A Ctrl-C reaches both; this program
/// then waits for the other to end rather than end first.
std::optional<int> run_in_this_console(const std::vector<std::string>& argv, std::string* why);
#endif

/// Puts standard input, output and error into binary mode on Windows, so that the bytes
/// written are the bytes that arrive ("\n" is not made CR LF); nothing elsewhere.
void binary_standard_streams();

/// The editor's command words: the "editor" setting, else $VISUAL, else $EDITOR, else
/// xdg-open.
std::vector<std::string> editor_command(const Settings& settings);

}  // namespace lom
