// Lists of the site's pages: "_toc.txt", "_sitemap.txt", the dropdown and the in-page lists.
#pragma once

namespace lom {

struct RunState;

/// Writes "_toc.txt" and "_sitemap.txt" from the last parse.
void writetoc(RunState& st);
/// Writes the navigation dropdown into the open page file.
void dropdown(RunState& st);
/// Writes the page list (entries 2 on, without noindex ones) into the open page file.
void tochere(RunState& st);
/// Writes the combined site map of this site and its group into the open page file.
void sitemaphere(RunState& st);

}  // namespace lom
