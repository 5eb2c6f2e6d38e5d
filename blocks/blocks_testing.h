// Test helpers of the block handlers: a page list read in memory, its stored lines and messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "generator/pagelist.h"
#include "tests/test_site.h"

namespace lom::testing {

/// The outcome of reading one page list.
struct ReadResult {
    std::vector<std::string> lines;  ///< stored lines, in order
    std::vector<bool> verbatim;
    std::vector<std::string> messages;
    std::string style_text;
};

/// Reads `pagelist` (given with "\n" line ends) as "_html.txt" of `site`.
inline ReadResult read_blocks(TestSite& site, std::string_view pagelist) {
    site.add("_html.txt", pagelist);
    site.reporter.messages.clear();
    readpagelist(site.st());
    ReadResult r;
    for (const PageLine& s : site.st().site.pagelist) {
        r.lines.emplace_back(s.text);
        r.verbatim.push_back(s.verbatim);
    }
    r.messages = site.reporter.messages;
    r.style_text = site.st().site.style_text;
    return r;
}

inline ReadResult read_blocks(std::string_view pagelist) {
    TestSite site;
    return read_blocks(site, pagelist);
}

/// Joins lines with CR LF, so that an expected block reads as its lines.
inline std::string lines(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) {
        if (!out.empty()) out += "\r\n";
        out += p;
    }
    return out;
}

}  // namespace lom::testing
