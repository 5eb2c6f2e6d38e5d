// What the subcommands of the command line share: the reporter, the clock and the session.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "lom/session.h"

namespace lom::cli {

/// Messages go to standard error, one line each, "FILE:LINE: " in front where known;
/// progress only when standard error is a terminal.
class StderrReporter : public Reporter {
  public:
    StderrReporter();
    void message(const Origin* origin, std::string_view text) override;
    void status(std::string_view text) override;
    void pass_label(std::string_view text) override;

    int messages() const { return messages_; }
    /// Clears the progress line before the result goes to standard output.
    void end_progress() const;

  private:
    int messages_ = 0;
    bool progress_ = false;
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
    /// Prints the status line of the summary to standard output; the exit status.
    int finish(const Summary& summary);

  private:
    StderrReporter reporter_;
    std::unique_ptr<FileSystem> fs_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Session> session_;
};

/// 0 when nothing was reported, else 1.
inline int status_of(const StderrReporter& r) { return r.messages() == 0 ? 0 : 1; }

}  // namespace lom::cli

namespace CLI {
class App;
}

namespace lom::cli {
void register_build_commands(CLI::App& app, Context& ctx);
void register_utility_commands(CLI::App& app, Context& ctx);
void register_convert_commands(CLI::App& app, Context& ctx);
void register_dirtools_commands(CLI::App& app, Context& ctx);
void register_new_command(CLI::App& app, Context& ctx);
void register_watch_commands(CLI::App& app, Context& ctx);
void register_check_commands(CLI::App& app, Context& ctx);
/// Parses the arguments and runs the chosen command; the exit status (2 for a usage error, 1
/// when the result could not be written to standard output).
int run_command(CLI::App& app, const Context& ctx, int argc, char** argv);
}  // namespace lom::cli
