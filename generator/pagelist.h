// The page list reader: "_html.txt" with its include files into page records and bodies.
#pragma once

#include <string>
#include <string_view>

namespace lom {

struct ParsedSite;
struct RunState;

/// Reads "_html.txt" and its "++" files into the page-list line array; false when reading
/// stopped (reported), which leaves the array empty: the pass then writes no page.
bool readpagelist(RunState& st);
/// Walks the page-list line array once: definitions, directories, page records and bodies;
/// false when parsing stopped (reported), which leaves the pass without pages.
bool parsepagelist(RunState& st);

/// "<>" becomes CR LF, then "~~" becomes "<>".
std::string fixbreaks(std::string_view value);
/// Puts the "@@" table's slots 1 to 9 in for "@@1" to "@@9".
std::string titlestrings(const ParsedSite& site, std::string_view title);

constexpr int kMaxPages = 999;
constexpr int kMaxBodySlots = 5000;

}  // namespace lom
