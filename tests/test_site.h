// A site held in memory, built through the real core, for tests of any subsystem.
#pragma once

#include <string>
#include <string_view>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/reporter.h"
#include "generator/build.h"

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

struct TestSite {
    TestSite() : build(fs, reporter, settings, "/config/", test_date()) {}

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

}  // namespace lom::testing
