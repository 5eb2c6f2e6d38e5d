#include "cli/common.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "base/filesystem.h"

namespace lom::cli {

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
    last_status_ = std::string(text);
    if (progress_) std::cerr << "\r\033[K" << text << std::flush;
}

void StderrReporter::pass_label(std::string_view text) {
    if (progress_ && !text.empty()) std::cerr << "\r\033[K" << text << " pass" << std::flush;
}

void StderrReporter::print_result() const {
    if (progress_) std::cerr << "\r\033[K" << std::flush;
    const std::string_view tail = " files written";
    if (last_status_.size() > tail.size() &&
        last_status_.compare(last_status_.size() - tail.size(), tail.size(), tail) == 0) {
        std::cout << last_status_ << '\n';
    }
}

bool enter_site_dir(const FileSystem& fs, const std::string& dir, Reporter& reporter) {
    if (dir.empty() || fs.is_dir(".")) return true;
    reporter.message(nullptr, "Cannot enter the site directory " + dir);
    return false;
}

Settings load_settings() {
    RealFileSystem fs;
    return Settings::load(fs, config_dir());
}

}  // namespace lom::cli
