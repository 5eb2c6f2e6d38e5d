// A site held in memory, built through the real core, for tests of any subsystem.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <vector>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/reporter.h"
#include "expansion/expandline.h"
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

/// A run state set up by hand, for expanding single lines as on a page being written.
struct LineFixture : ::testing::Test {
    /// Makes `rows` the pages 1 to n, with the start page before and after them, and page
    /// `current` the one being written.
    void set_pages(std::vector<PageRecord> rows, int current = 1) {
        st.records.clear();
        st.records.push_back(page_record("index.htm", "Return to Start"));
        for (PageRecord& r : rows) st.records.push_back(std::move(r));
        st.records.push_back(page_record("index.htm", "Return to Start"));
        st.page_count = st.page_total = static_cast<int>(st.records.size()) - 2;
        st.page_index = current;
    }
    std::string expand(std::string_view text) {
        st.line = text;
        expandline(st);
        return st.line;
    }

    TestSite site;
    RunState& st = site.st();
};

}  // namespace lom::testing
