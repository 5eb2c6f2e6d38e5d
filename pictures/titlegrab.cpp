/*
 * Builds one list text from the *.htm* and *.asp pages of the current directory: a file line and a
 * title line per page, with a redirect line or the page's own lines on request. grabtitles,
 * grabredirect and the menu's grab end in run, which reads each page once and hands its text to
 * grabtitle and copy_page. The list is written once, after the last page, so a run over an empty
 * directory leaves an earlier list alone.
 */
#include "pictures/titlegrab.h"

#include "base/filesystem.h"
#include "base/reporter.h"
#include "base/text.h"
#include "pictures/filematch.h"

namespace lom {

namespace {

constexpr std::string_view kUntitled = "Untitled";

// An unreadable page only becomes an Untitled entry; an empty directory or a failed write returns
// false. When given, pages is emptied before the first check, and after a failed write it still
// holds the entries.
bool run(FileSystem& fs, Reporter& reporter, CopyMode mode, bool redirect,
         std::vector<GrabbedPage>* pages) {
    std::vector<std::string> names = matching_files(fs, "*.htm*");
    std::vector<std::string> asp = matching_files(fs, "*.asp");
    names.insert(names.end(), asp.begin(), asp.end());
    if (pages != nullptr) pages->clear();
    if (names.empty()) {
        reporter.message(nullptr, "Empty directory!");
        return false;
    }
    // The .asp names stand last, so the cut falls on them first: 990 .htm and 20 .asp names make
    // 1010, and the last 10 .asp names go.
    if (names.size() > static_cast<std::size_t>(kMaxGrabbedPages)) {
        reporter.message(nullptr, "More than " + std::to_string(kMaxGrabbedPages) +
                                      " pages: only the first " + std::to_string(kMaxGrabbedPages) +
                                      " are listed");
        names.resize(kMaxGrabbedPages);
    }
    std::string out;
    std::string page;
    for (const std::string& name : names) {
        GrabbedPage g{lower_case_name(name), {}};
        const bool readable = fs.read(name, page);
        if (readable) {
            g.title = grabtitle(page);
        } else {
            reporter.message(nullptr, "Cannot read " + name + ": listed as Untitled");
            g.title = kUntitled;
        }
        out += "@file = " + g.file + "\r\n";
        out += "@title = " + g.title + "\r\n";
        if (redirect) out += "@redirect|..\\" + g.file + "\r\n";
        if (mode != CopyMode::kOff && readable) out += copy_page(page, mode);
        out += kCrLf;
        if (pages != nullptr) pages->push_back(std::move(g));
    }
    if (fs.write(std::string(kGrabFile), out) == WriteResult::kFailed) {
        reporter.message(nullptr, "Cannot write " + std::string(kGrabFile));
        return false;
    }
    reporter.status(redirect ? "Grab titles & redirect done" : "Grab titles done");
    return true;
}

}  // namespace

std::string grabtitle(std::string_view page) {
    LineReader reader(page);
    std::string line;
    while (reader.next(line)) {
        const std::size_t open = find_ci(line, "<title>");
        if (open == std::string::npos) continue;
        // The title runs from the opening tag to the first closing tag after it; a closing
        // tag before the opening one on its line is not the end of this title.
        const std::size_t start = open + 7;
        std::string s = std::move(line);
        std::size_t from = start;
        std::size_t close;
        // For "<title>My" followed by "page</title>", start is 7 and from becomes 10; the joined
        // text has its closing tag at 14, which gives the 7 characters "My page".
        while ((close = find_ci(s, "</title>", from)) == std::string::npos) {
            if (!reader.next(line)) return std::string(kUntitled);
            // A closing tag cannot span the joining blank, so only the new part is searched.
            from = s.size() + 1;
            s += ' ';
            s += line;
        }
        // An empty element gives an empty title, not Untitled.
        return s.substr(start, close - start);
    }
    return std::string(kUntitled);
}

std::string squeeze_blanks(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        // Tabs turn into blanks before the run test, so a mixed run counts as one; a leading run
        // still leaves one blank.
        if (c == '\t') c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

std::string copy_page(std::string_view page, CopyMode mode) {
    std::string out;
    if (mode == CopyMode::kOff) return out;
    LineReader reader(page);
    std::string line;
    bool inside = false;
    while (reader.next(line)) {
        std::string s = squeeze_blanks(line);
        if (mode == CopyMode::kWhole || inside) {
            out += s;
            out += kCrLf;
        }
        // Decided after the line is written, so the body tag's own line stays out and the
        // closing tag's line comes in; both tests are case-sensitive on purpose.
        if (contains(s, "<body")) inside = true;
        // Tested after the opening tag, so a line holding both tags leaves the copy switched off.
        if (contains(s, "</body")) inside = false;
    }
    return out;
}

bool grabtitles(FileSystem& fs, Reporter& reporter, CopyMode mode,
                std::vector<GrabbedPage>* pages) {
    return run(fs, reporter, mode, false, pages);
}

bool grabredirect(FileSystem& fs, Reporter& reporter, std::vector<GrabbedPage>* pages) {
    return run(fs, reporter, CopyMode::kOff, true, pages);
}

bool grab(FileSystem& fs, Reporter& reporter, const GrabMenuItem& item) {
    // A redirect item ignores its mode, since grabredirect copies no pages.
    return item.redirect ? grabredirect(fs, reporter) : grabtitles(fs, reporter, item.mode);
}

}  // namespace lom
