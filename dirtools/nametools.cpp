#include "dirtools/nametools.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "base/fileinfo.h"
#include "base/filesystem.h"
#include "base/paths.h"
#include "base/reporter.h"
#include "base/text.h"

namespace lom {

namespace {

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Renames files by one rule and keeps what it had to skip, for a single message at the end.
// The list is taken before the first rename, so a file given a name later in the listing is
// not handled twice. A name that is taken is left to FileSystem::rename to refuse: only it
// knows whether two spellings are one file (a case-only rename on a case-insensitive disk).
class Renamer {
  public:
    Renamer(FileSystem& fs, Reporter& reporter, RenameLog* log = nullptr)
        : fs_(fs), reporter_(reporter), log_(log) {}
    Renamer(const Renamer&) = delete;
    Renamer& operator=(const Renamer&) = delete;

    /// The one message listing every skipped file, when there is one.
    void finish() {
        if (!skipped_.empty()) reporter_.message(nullptr, "Not renamed: " + skipped_);
        skipped_.clear();
    }

    void run(const std::vector<std::string>& names,
             const std::function<std::string(std::string_view)>& rule) {
        for (const std::string& name : names) {
            std::string to = rule(name);
            if (to == name) continue;
            if (to.empty()) {
                skip(name, "the new name is empty");
            } else if (to.find('/') != std::string::npos || to.find(kSep) != std::string::npos ||
                       to.find('\0') != std::string::npos || to == "." || to == "..") {
                skip(name, lom::quoted(to) + " is not a file name");
            } else if (log_ != nullptr && log_->dry_run) {
                if (taken(name, to)) {
                    skip(name, "the name " + lom::quoted(to) + " is taken");
                } else {
                    log_->renamed.emplace_back(name, to);
                    freed_.push_back(name);
                }
            } else if (!fs_.rename(name, to)) {
                if (fs_.is_file(to) || fs_.is_dir(to)) {
                    skip(name, "the name " + lom::quoted(to) + " is taken");
                } else {
                    skip(name, "cannot rename it to " + lom::quoted(to));
                }
            } else if (log_ != nullptr) {
                log_->renamed.emplace_back(name, to);
            }
        }
    }

  private:
    /// Whether a rename not made would find its new name taken, by a file that is there and
    /// not renamed away, or by an earlier rename of the same run.
    bool taken(const std::string& name, const std::string& to) const {
        for (const auto& [from, planned] : log_->renamed) {
            if (planned == to) return true;
        }
        if (std::find(freed_.begin(), freed_.end(), to) != freed_.end()) return false;
#ifdef _WIN32
        // The disk does not tell two spellings apart: a case-only rename is of the file itself.
        if (lower_case_name(name) == lower_case_name(to)) return false;
#else
        (void)name;
#endif
        return fs_.is_file(to) || fs_.is_dir(to);
    }

    void skip(const std::string& name, const std::string& why) {
        if (!skipped_.empty()) skipped_ += ", ";
        skipped_ += lom::quoted(name) + " (" + why + ")";
    }

    FileSystem& fs_;
    Reporter& reporter_;
    RenameLog* log_;
    std::string skipped_;
    /// Names a dry run has renamed away.
    std::vector<std::string> freed_;
};

std::vector<std::string> ending_with(const FileSystem& fs, std::string_view ext) {
    std::vector<std::string> out;
    for (std::string& name : ordinary_files(fs)) {
        if (ends_with(to_lower(name), ext)) out.push_back(std::move(name));
    }
    return out;
}

// Inserts "_t" before the first `ext` of the lower-case name, unless it is marked already.
std::string mark_thumbnail(std::string_view name, std::string_view ext, std::string_view mark) {
    std::string lower = to_lower(name);
    std::size_t at = lower.find(ext);
    if (at == std::string::npos || lower.find(mark) != std::string::npos) {
        return std::string(name);
    }
    return std::string(name.substr(0, at)) + "_t" + std::string(name.substr(at));
}

bool is_root(const std::string& dir) {
    if (dir == "/" || dir == std::string(1, kSep)) return true;
    // A drive root such as "c:" or "c:\".
    return dir.size() <= 3 && dir.size() >= 2 && dir[1] == ':';
}

bool may_rename_here(const FileSystem& fs, Reporter& reporter) {
    std::string why = name_tools_refusal(fs.current_dir(), home_dir());
    if (why.empty()) return true;
    reporter.message(nullptr, why);
    return false;
}

}  // namespace

std::string home_dir() {
#ifdef _WIN32
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    return home != nullptr ? std::string(home) : std::string();
}

std::string name_tools_refusal(std::string_view dir, std::string_view home) {
    const std::string d = comparable_dir(dir);
    if (d.empty() || is_root(d)) {
        return "File names are not changed in the root directory " + std::string(dir) +
               "; choose a site directory first";
    }
    if (!home.empty() && same_directory(dir, home)) {
        return "File names are not changed in the home directory " + std::string(dir) +
               "; choose a site directory first";
    }
    return {};
}

std::vector<std::string> ordinary_files(const FileSystem& fs) {
    std::vector<std::string> out;
    for (const DirEntry& e : fs.list(".")) {
        if (e.is_dir || e.name.empty() || e.name[0] == '.' || !fs.is_file(e.name)) continue;
        out.push_back(e.name);
    }
    return out;
}

std::string first_ordinary_file(const FileSystem& fs) {
    std::vector<std::string> names = ordinary_files(fs);
    return names.empty() ? std::string() : names.front();
}

std::string thumbnail_name(std::string_view name) {
    std::string lower = to_lower(name);
    if (ends_with(lower, ".gif")) return mark_thumbnail(name, ".gif", "_t.gif");
    if (ends_with(lower, ".jpg")) return mark_thumbnail(name, ".jpg", "_t.jpg");
    return std::string(name);
}

std::string web_safe_name(std::string_view name) {
    // The order is part of the rule: "__" goes last, so three underscores end as "-_".
    static constexpr std::string_view kSteps[][2] = {{" ", "-"}, {"%20", "-"}, {"%25", ""},
                                                     {",", "-"}, {"'", ""},    {"&", "-"},
                                                     {"(", "-"}, {")", "-"},   {"__", "-"}};
    std::string out(name);
    for (const auto& step : kSteps) replace_all(out, step[0], step[1]);
    return lower_case_name(out);
}

std::string replaced_name(std::string_view name, std::string_view find, std::string_view with) {
    std::string out(name);
    replace_all(out, find, with);
    return out;
}

void run_name_tool(NameTool tool, FileSystem& fs, Reporter& reporter, RenameLog* log,
                   std::string_view find, std::string_view with) {
    if (tool == NameTool::kReplace && find.empty()) {
        reporter.message(nullptr, "Fill in find field, please");
        return;
    }
    if (!may_rename_here(fs, reporter)) return;
    Renamer renamer(fs, reporter, log);
    switch (tool) {
        case NameTool::kThumbnails:
            // All GIFs first, then all JPEGs, each from its own listing.
            renamer.run(ending_with(fs, ".gif"), thumbnail_name);
            renamer.run(ending_with(fs, ".jpg"), thumbnail_name);
            break;
        case NameTool::kWebSafe:
            renamer.run(ordinary_files(fs), web_safe_name);
            break;
        case NameTool::kLowerCase:
            renamer.run(ordinary_files(fs), [](std::string_view n) { return lower_case_name(n); });
            break;
        case NameTool::kReplace:
            renamer.run(ordinary_files(fs),
                        [find, with](std::string_view n) { return replaced_name(n, find, with); });
            break;
    }
    renamer.finish();
}

void dodirt(FileSystem& fs, Reporter& reporter) {
    run_name_tool(NameTool::kThumbnails, fs, reporter, nullptr);
}

void dodirfix(FileSystem& fs, Reporter& reporter) {
    run_name_tool(NameTool::kWebSafe, fs, reporter, nullptr);
}

void dorenamefiles(FileSystem& fs, Reporter& reporter, std::string_view find,
                   std::string_view with) {
    run_name_tool(NameTool::kReplace, fs, reporter, nullptr, find, with);
}

void lower_case_names(FileSystem& fs, Reporter& reporter) {
    run_name_tool(NameTool::kLowerCase, fs, reporter, nullptr);
}

}  // namespace lom
