#include "cli/common.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace lom::cli {

namespace {

// The one reporter a Ctrl-C reaches; a signal handler has no other way to it.
std::atomic<Reporter*> g_interrupt_target{nullptr};

extern "C" void on_interrupt(int) {
    if (Reporter* r = g_interrupt_target.load()) r->request_cancel();
    // A second Ctrl-C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

StderrReporter::StderrReporter() : progress_(::isatty(2) != 0) {}

void StderrReporter::message(const Origin* origin, std::string_view text) {
    ++messages_;
    if (progress_) std::cerr << "\r\033[K";
    // One report is one line: each run of line breaks inside a message becomes a blank.
    std::string line;
    for (char c : format_message(origin, text)) {
        const bool brk = c == '\r' || c == '\n';
        if (!brk) {
            line += c;
        } else if (line.empty() || line.back() != ' ') {
            line += ' ';
        }
    }
    std::cerr << line << '\n';
}

void StderrReporter::status(std::string_view text) {
    if (progress_) std::cerr << "\r\033[K" << text << std::flush;
}

void StderrReporter::pass_label(std::string_view text) {
    if (progress_ && !text.empty()) std::cerr << "\r\033[K" << text << " pass" << std::flush;
}

void StderrReporter::end_progress() const {
    if (progress_) std::cerr << "\r\033[K" << std::flush;
}

SiteCommand::SiteCommand(const std::string& dir)
    : fs_(std::make_unique<RealFileSystem>()), clock_(program_clock()) {
    if (!dir.empty() && !fs_->change_dir(dir)) {
        reporter_.message(nullptr, "Cannot enter the site directory " + dir);
        return;
    }
    SessionConfig config;
    config.fs = fs_.get();
    config.reporter = &reporter_;
    config.clock = clock_.get();
    config.every_error = true;
    config.config_dir = config_dir();
    config.settings = Settings::load(*fs_, config.config_dir);
    session_ = std::make_unique<Session>(std::move(config));
    g_interrupt_target.store(&reporter_);
    std::signal(SIGINT, on_interrupt);
}

int SiteCommand::finish(const Summary& summary) {
    g_interrupt_target.store(nullptr);
    std::signal(SIGINT, SIG_DFL);
    reporter_.end_progress();
    if (!summary.status.empty() && (!summary.stopped || summary.cancelled)) {
        std::cout << summary.status << '\n';
    }
    return summary.ok() && reporter_.messages() == 0 ? 0 : 1;
}

int run_command(CLI::App& app, const Context& ctx, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return e.get_exit_code() == 0 ? 0 : 2;
    }
    // A result that never reached its reader is a failure, whatever the command thought.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        StderrReporter reporter;
        reporter.message(nullptr, "Cannot write to standard output");
        return 1;
    }
    return ctx.exit_code;
}

}  // namespace lom::cli
