#include "generator/singlepage.h"

#include <string>

#include "base/filesystem.h"
#include "base/text.h"
#include "expansion/macros.h"
#include "generator/build.h"
#include "generator/pagewriter.h"
#include "generator/runstate.h"

namespace lom {

namespace {

constexpr const char* kDocument = "_singlehtml.txt";

bool left_out(const ParsedSite& site, int page) {
    return contains(to_lower(site.body_slot(page, 1).text), "singlehtml");
}

/// The heading bar before a page: the raw texts of its "@FILE =" and title lines, so that the
/// anchor is the name as written and the title is free of user strings.
std::string separator(const ParsedSite& site, int page) {
    const std::string_view title_line = site.body_slot(page, 2).text;
    const std::string_view title =
        title_line == kEndMarker ? std::string_view() : from_pos(title_line, 10);
    return "<a name=\"p" + std::string(from_pos(site.body_slot(page, 1).text, 9)) +
           "\"></a><div class=\"sub99\">" + std::string(title) + "</div>";
}

}  // namespace

void writesinglepage(RunState& st) {
    for (st.page.index = 1; st.page.index <= st.site.page_total; ++st.page.index) {
        if (st.page.index == 1) {
            st.pass.page_out.clear();
            st.pass.page_open = true;
            st.env.reporter->status("creating singlehtml...");
            st.env.reporter->pump();
            st.pass.write_line("<style>");
            st.pass.write_line(
                ".sub99 {clear:both;margin:15px 0;padding:4px;color:white;"
                "background-color:black;width:100%;font-size:16px;font-weight:bold;}");
            st.pass.write_line("</style>");
        }
        st.pass.line_index = 3;
        if (left_out(st.site, st.page.index)) continue;
        writebody(st);
        if (st.page.index + 1 <= st.site.page_total)
            st.pass.write_line(separator(st.site, st.page.index + 1));
    }
    if (!st.pass.page_open) return;
    // The sections stay open across the pages of the document, but their script must reach
    // this file, not the first page of the build that follows.
    if (!st.macros.showhide_ids.empty()) write_showhide_script(st.macros, st.pass);
    end_page_macros(st.macros);
    st.pass.page_open = false;
    if (st.env.fs->write(kDocument, st.pass.page_out) == WriteResult::kFailed) {
        showmsg(st, std::string("Cannot write ") + kDocument);
    }
}

}  // namespace lom
