// What the subcommands of the command line share: the reporter, the clock and the session.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "lom/session.h"

namespace lom::cli {

/// "-q": only messages reach the user; status lines and hints are left out. Set from the
/// arguments before a command runs.
bool quiet();
void set_quiet(bool on);

/// The width help texts are wrapped to: the terminal's on a terminal, else 80 columns.
int help_width();
/// Wraps each line longer than `width` at blanks; a continued line starts where the line's
/// description column starts ("  --name   text"), else where its first word does.
std::string wrap_text(std::string_view text, int width);

/// The candidate closest to a mistyped word, or "" when none is close enough to be meant.
std::string closest(std::string_view word, const std::vector<std::string>& candidates);

/// What one site of a group batch ended with.
struct SiteStatus {
    int index = 0;       ///< 1 for the home site, then the group file's order
    std::string status;  ///< its last status line; empty when nothing was built
};

/// Messages go to standard error, one line each, "FILE:LINE: " in front where known;
/// progress only when standard error is a terminal. While a site operation runs, messages
/// are held, and one text that comes again is printed once with how often it came.
class StderrReporter : public Reporter {
  public:
    StderrReporter();
    ~StderrReporter() override;
    StderrReporter(const StderrReporter&) = delete;
    StderrReporter& operator=(const StderrReporter&) = delete;

    void message(const Origin* origin, std::string_view text) override;
    void status(std::string_view text) override;
    void pass_label(std::string_view text) override;
    void progress(const Progress& p) override;
    void set_busy(bool busy) override;

    int messages() const { return messages_; }
    /// A line that tells the user what the program does or waits for, on standard error and
    /// not counted as a message; left out with -q.
    void notice(std::string_view text) override;
    /// Prints the held messages and clears the progress line, before a result goes to
    /// standard output.
    void end_progress();
    /// Keeps the last status line of each site of a group batch from now on.
    void record_sites() { recording_ = true; }
    const std::vector<SiteStatus>& sites() const { return sites_; }

  private:
    void flush();
    void print(const std::string& line, int times);

    std::mutex mutex_;
    int messages_ = 0;
    bool progress_ = false;
    bool recording_ = false;
    /// Held lines in the order they first came, with their counts.
    std::vector<std::pair<std::string, int>> held_;
    std::vector<SiteStatus> sites_;
};

/// Shared by every subcommand; the chosen one sets the exit status.
struct Context {
    int exit_code = 0;
};

/// A session over the site directory DIR (the current directory when empty), with the
/// settings of the configuration directory; Ctrl-C asks it to cancel.
class SiteCommand {
  public:
    explicit SiteCommand(const std::string& dir);
    /// False (reported) when DIR is no directory.
    bool ok() const { return session_ != nullptr; }
    Session& session() { return *session_; }
    StderrReporter& reporter() { return reporter_; }
    FileSystem& fs() { return *fs_; }
    /// Prints the status line of the summary to standard output; the exit status.
    int finish(const Summary& summary);

  private:
    StderrReporter reporter_;
    std::unique_ptr<FileSystem> fs_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Session> session_;
};

/// The program's arguments as UTF-8 (base/process.h), with the argv that points into them.
/// Standard streams are put into binary mode as they are taken, since every program of the
/// command line wants both at its start.
class Arguments {
  public:
    Arguments(int argc, char** argv);
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    char** argv() { return pointers_.data(); }

  private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

/// 0 when nothing was reported, else 1.
inline int status_of(const StderrReporter& r) { return r.messages() == 0 ? 0 : 1; }

}  // namespace lom::cli

namespace CLI {
class App;
}

namespace lom::cli {
/// Usage line first, then the description, options and commands, wrapped to help_width().
void use_help_format(CLI::App& app);
void register_build_commands(CLI::App& app, Context& ctx);
void register_utility_commands(CLI::App& app, Context& ctx);
void register_convert_commands(CLI::App& app, Context& ctx);
void register_dirtools_commands(CLI::App& app, Context& ctx);
void register_new_command(CLI::App& app, Context& ctx);
void register_watch_commands(CLI::App& app, Context& ctx);
void register_check_commands(CLI::App& app, Context& ctx);
void register_publish_command(CLI::App& app, Context& ctx);
void register_help_command(CLI::App& app, Context& ctx);
/// A mistyped command or option named back with a suggestion (exit 2), before parsing; 0 when
/// the words are fine.
int check_words(const CLI::App& app, int argc, char** argv);
/// Parses the arguments and runs the chosen command; the exit status (2 for a usage error, 1
/// when the result could not be written to standard output).
int run_command(CLI::App& app, const Context& ctx, int argc, char** argv);
}  // namespace lom::cli
