// The page list reader: "_html.txt" with its include files into page records and bodies.
#pragma once

#include <string>
#include <string_view>

namespace lom {

struct RunState;

/// Reads "_html.txt" and its "++" files into the page-list line array.
void readpagelist(RunState& st);
/// Walks the page-list line array once: definitions, directories, page records and bodies.
void parsepagelist(RunState& st);

/// "<>" becomes CR LF, then "~~" becomes "<>".
std::string fixbreaks(std::string_view value);
/// Puts the "@@" table's slots 1 to 9 in for "@@1" to "@@9".
std::string titlestrings(const RunState& st, std::string_view title);

constexpr int kMaxPageListLines = 32767;
constexpr int kMaxPages = 999;
constexpr int kMaxBodySlots = 5000;

}  // namespace lom
