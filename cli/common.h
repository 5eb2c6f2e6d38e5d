// What the subcommands of the command line share: the reporter and the site directory.
#pragma once

#include <string>
#include <string_view>

#include "base/config.h"
#include "base/reporter.h"

namespace lom {
class FileSystem;
}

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
    const std::string& last_status() const { return last_status_; }
    /// Prints the final status line to standard output when it is a count of written files.
    void print_result() const;

private:
    int messages_ = 0;
    bool progress_ = false;
    std::string last_status_;
};

/// Shared by every subcommand; the chosen one sets the exit status.
struct Context {
    int exit_code = 0;
};

/// Checks that the root of `fs`, made from DIR, is a directory one can enter; reports and
/// returns false when it is not.
bool enter_site_dir(const FileSystem& fs, const std::string& dir, Reporter& reporter);
/// "settings.ini" of the configuration directory.
Settings load_settings();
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
}  // namespace lom::cli
