// Template line emission: meta lines, pass and position marks, marker comments.
#pragma once

#include <string>
#include <string_view>

namespace lom {

struct CurrentPage;
struct Origin;
struct ParsedSite;
struct RunState;

/// Handles `line` (a copy of a template line, from `origin`) for the page being written and
/// writes what is left of it.
void templateline(RunState& st, std::string& line, const Origin& origin);
/// True when `templateline` writes the line as it stands on every page and in every pass,
/// expanding nothing and reporting nothing (false for some lines that do too).
bool template_line_is_plain(std::string_view line);
/// Applies a position mark ("=1=", "=2=", "=5=", "=8=", "=9=") to the line, for the page's
/// place among the site's pages.
void positionline(std::string& line, const ParsedSite& site, const CurrentPage& page);

}  // namespace lom
