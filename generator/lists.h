// Lists of the site's pages: "_toc.txt", "_sitemap.txt", the dropdown and the in-page lists.
#pragma once

#include <string>
#include <string_view>

namespace lom {

struct CurrentPage;
struct ParsedSite;
struct PassState;
struct RunState;
enum class ListHere;

/// Writes "_toc.txt" and "_sitemap.txt" from the last parse.
void writetoc(RunState& st);
/// Writes the navigation dropdown, the current page selected, into the open page file.
void dropdown(const ParsedSite& site, const CurrentPage& page, PassState& pass);
/// Writes the page list (entries 2 on, without noindex ones) into the open page file.
void tochere(const ParsedSite& site, PassState& pass);
/// Site-map lines (CR LF ends) with each sub list moved into the item before it: the
/// fragments close an item with "</LI>" and then open its sub list, which a list may not hold
/// as a child of its own; that "</LI>" moves behind the sub list's "</ul>".
std::string nest_sub_lists(std::string_view lines);
/// Writes the combined site map of this site and its group into the open page file.
void sitemaphere(RunState& st);
/// Writes the list a line stood for (none for kNone) into the open page file.
void write_list(RunState& st, ListHere list);

}  // namespace lom
