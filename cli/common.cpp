#include "cli/common.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "base/process.h"

namespace lom::cli {

namespace {

// The one reporter a Ctrl-C reaches; a signal handler has no other way to it.
std::atomic<Reporter*> g_interrupt_target{nullptr};
std::atomic<bool> g_quiet{false};

extern "C" void on_interrupt(int) {
    if (Reporter* r = g_interrupt_target.load()) r->request_cancel();
    // A second Ctrl-C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

namespace {

/// Optimal string alignment distance: a swapped pair of letters counts as one mistake.
std::size_t distance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

/// Where a continued line of a help text starts: after the gap that follows an option's or a
/// command's name, else at the line's first word.
std::size_t continuation_indent(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    if (first >= 2 && first <= 4) {
        const std::size_t gap = line.find("  ", first);
        if (gap != std::string_view::npos) {
            const std::size_t desc = line.find_first_not_of(' ', gap);
            if (desc != std::string_view::npos && desc <= 40) return desc;
        }
    }
    return first;
}

/// The lines of a text without their line breaks, empty ones too; a final break ends the
/// last line rather than starting another.
std::vector<std::string> split_lines_keeping_empty(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

}  // namespace

bool quiet() { return g_quiet.load(); }
void set_quiet(bool on) { g_quiet.store(on); }

int help_width() {
    const int columns = terminal_columns();
    // Narrower than this leaves no room for a description beside a name.
    return std::max(columns > 0 ? columns : 80, 40);
}

std::string wrap_text(std::string_view text, int width) {
    const std::size_t w = static_cast<std::size_t>(width);
    std::string out;
    for (const std::string& whole : split_lines_keeping_empty(text)) {
        std::string line = whole;
        std::size_t indent = continuation_indent(line);
        if (indent * 2 > w) indent = 4;
        std::size_t floor = line.find_first_not_of(' ');
        while (line.size() > w && floor != std::string::npos) {
            // The last blank that keeps the line within the width, past its indent.
            std::size_t cut = line.rfind(' ', w);
            while (cut != std::string::npos && cut > floor && line[cut - 1] == ' ') --cut;
            if (cut == std::string::npos || cut <= floor) {
                cut = line.find(' ', w);
                if (cut == std::string::npos) break;
            }
            const std::size_t next = line.find_first_not_of(' ', cut);
            out.append(line, 0, cut);
            out += '\n';
            if (next == std::string::npos) {
                line.clear();
                break;
            }
            line = std::string(indent, ' ') + line.substr(next);
            floor = indent;
        }
        out += line;
        out += '\n';
    }
    return out;
}

std::string closest(std::string_view word, const std::vector<std::string>& candidates) {
    std::string best;
    std::size_t best_d = 0;
    for (const std::string& c : candidates) {
        const std::size_t d = distance(word, c);
        if (best.empty() || d < best_d) {
            best = c;
            best_d = d;
        }
    }
    // Two mistakes in a long word, one in a short one; anything more is another word.
    const std::size_t allowed = word.size() >= 6 ? 2 : 1;
    if (best.empty() || best_d > allowed || best_d >= word.size()) return {};
    return best;
}

StderrReporter::StderrReporter() : progress_(is_terminal(2) && !quiet()) {}

StderrReporter::~StderrReporter() { flush(); }

void StderrReporter::print(const std::string& line, int times) {
    if (progress_) std::cerr << "\r\033[K";
    std::cerr << line;
    if (times > 1) std::cerr << " (" << times << " times)";
    std::cerr << '\n';
}

void StderrReporter::message(const Origin* origin, std::string_view text) {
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
    std::lock_guard<std::mutex> lock(mutex_);
    ++messages_;
    if (!busy()) {
        print(line, 1);
        return;
    }
    for (auto& [held, count] : held_) {
        if (held == line) {
            ++count;
            return;
        }
    }
    held_.emplace_back(std::move(line), 1);
}

void StderrReporter::notice(std::string_view text) {
    if (quiet()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (progress_) std::cerr << "\r\033[K";
    std::cerr << text << std::endl;
}

void StderrReporter::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [line, count] : held_) print(line, count);
    held_.clear();
    std::cerr.flush();
}

void StderrReporter::set_busy(bool busy) {
    Reporter::set_busy(busy);
    if (!busy) flush();
}

void StderrReporter::status(std::string_view text) {
    if (recording_ && !sites_.empty()) sites_.back().status = std::string(text);
    if (progress_) std::cerr << "\r\033[K" << text << std::flush;
}

void StderrReporter::pass_label(std::string_view text) {
    if (progress_ && !text.empty()) std::cerr << "\r\033[K" << text << " pass" << std::flush;
}

void StderrReporter::progress(const Progress& p) {
    if (!recording_ || p.sites == 0) return;
    if (sites_.empty() || sites_.back().index != p.site) sites_.push_back({p.site, {}});
}

void StderrReporter::end_progress() {
    flush();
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
    if (!quiet() && !summary.status.empty() && (!summary.stopped || summary.cancelled)) {
        std::cout << summary.status << '\n';
    }
    return summary.ok() && reporter_.messages() == 0 ? 0 : 1;
}

int run_command(CLI::App& app, const Context& ctx, int argc, char** argv) {
    int status = -1;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        status = e.get_exit_code() == 0 ? 0 : 2;
    }
    // A result that never reached its reader is a failure, whatever the command thought;
    // so is a help text or a version.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        StderrReporter reporter;
        reporter.message(nullptr, "Cannot write to standard output");
        return status == 2 ? 2 : 1;
    }
    return status >= 0 ? status : ctx.exit_code;
}

Arguments::Arguments(int argc, char** argv) : words_(program_arguments(argc, argv)) {
    binary_standard_streams();
    for (std::string& w : words_) pointers_.push_back(w.data());
    pointers_.push_back(nullptr);
}

}  // namespace lom::cli
