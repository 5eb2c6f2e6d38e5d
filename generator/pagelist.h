// The page list reader: "_html.txt" with its include files into page records and bodies.
#pragma once

#include <string>
#include <string_view>

#include "base/filesystem.h"

namespace lom {

struct ParsedSite;
struct RunState;

/// Reads "_html.txt" and its "++" files into the page-list line array; false when reading
/// stopped (reported), which leaves the array empty: the pass then writes no page.
bool readpagelist(RunState& st);
/// The lines `readpagelist` keeps of a page list's main file, made from its bytes alone (on
/// the thread that reads the file ahead, FileSystem::read_ahead), for `readpagelist` to take
/// when it reads those bytes; empty where a line needs more than the bytes: an include, a
/// block, a skip section without its end, more lines than a page list may hold.
Prepared prepare_pagelist(std::string_view bytes, bool new_year);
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
