// A site held in memory, built through the real core, for tests of any subsystem.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/paths.h"
#include "base/reporter.h"
#include "expansion/expandline.h"
#include "expansion/linecontext.h"
#include "generator/build.h"
#include "generator/runstate.h"

namespace lom::testing {

/// Turns "\n" line ends into CR LF, so fixtures read like the files they stand for.
inline std::string crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

/// The text with each "/" made the platform separator: the library keeps and shows directory
/// paths with it, so an expectation spelled with "/" reads right on every platform.
inline std::string native_seps(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '/') c = kSep;
    }
    return out;
}

/// A command that starts, does nothing and succeeds, as an editor for tests that start one:
/// "true" is no Windows program, while every Windows has cmd.exe.
#ifdef _WIN32
inline constexpr const char* kNoopCommand = "cmd.exe /c rem";
#else
inline constexpr const char* kNoopCommand = "true";
#endif

/// 5 March 2004, the date every test build sees.
inline DateTime test_date() { return {2004, 3, 5, 13, 7, 9}; }
inline const Clock& test_clock() {
    static const FixedClock clock(test_date());
    return clock;
}

struct TestSite {
    TestSite() : build(fs, reporter, settings, "/config/", test_clock()) {}

    /// Adds a site file; its text is given with "\n" line ends.
    void add(const std::string& path, std::string_view text) { fs.add_file(path, crlf(text)); }
    /// A written file's bytes, or "<missing>".
    std::string file(const std::string& path) const {
        std::string out;
        return fs.read(path, out) ? out : "<missing>";
    }
    void doit() { build.doit(); }
    RunState& st() { return build.state(); }
    const RunState& st() const { return build.state(); }

    MemoryFileSystem fs{"/site/"};
    CollectingReporter reporter;
    Settings settings;
    Build build;
};

inline PageRecord page_record(std::string file, std::string title) {
    PageRecord r;
    r.file = std::move(file);
    r.title = std::move(title);
    return r;
}

/// Makes `rows` the pages 1 to n of the run state, with the start page before and after them,
/// and page `current`, titled `title`, the one being written: the state the page writer leaves
/// before the page's lines.
inline void set_pages(RunState& st, std::vector<PageRecord> rows, int current = 1,
                      std::string title = {}) {
    ParsedSite& site = st.site;
    site.records.clear();
    site.records.push_back(page_record("index.htm", "Return to Start"));
    for (PageRecord& r : rows) site.records.push_back(std::move(r));
    site.records.push_back(page_record("index.htm", "Return to Start"));
    site.page_count = site.page_total = static_cast<int>(site.records.size()) - 2;
    st.page.index = current;
    st.page.title = std::move(title);
}

/// Expands one line as a body line of the page being written; the line it becomes.
inline std::string expand_line(RunState& st, std::string_view text, const Origin& origin = {}) {
    std::string line(text);
    LineContext cx = line_context(st);
    (void)expandline(line, origin, cx);
    return line;
}

/// A run state set up by hand, for expanding single lines as on a page being written.
struct LineFixture : ::testing::Test {
    void set_pages(std::vector<PageRecord> rows, int current = 1, std::string title = {}) {
        testing::set_pages(st, std::move(rows), current, std::move(title));
    }
    std::string expand(std::string_view text) { return expand_line(st, text); }

    TestSite site;
    RunState& st = site.st();
};

}  // namespace lom::testing
