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

bool left_out(const RunState& st, int page) {
    return contains(to_lower(st.body_slot(page, 1).text), "singlehtml");
}

/// The heading bar before a page: the raw texts of its "@FILE =" and title lines, so that the
/// anchor is the name as written and the title is free of user strings.
std::string separator(const RunState& st, int page) {
    const std::string_view title_line = st.body_slot(page, 2).text;
    const std::string_view title =
        title_line == kEndMarker ? std::string_view() : from_pos(title_line, 10);
    return "<a name=\"p" + std::string(from_pos(st.body_slot(page, 1).text, 9)) +
           "\"></a><div class=\"sub99\">" + std::string(title) + "</div>";
}

}  // namespace

void writesinglepage(RunState& st) {
    for (st.page_index = 1; st.page_index <= st.page_total; ++st.page_index) {
        if (st.page_index == 1) {
            st.page_out.clear();
            st.page_open = true;
            st.env.reporter->status("creating singlehtml...");
            st.env.reporter->pump();
            st.write_line("<style>");
            st.write_line(
                ".sub99 {clear:both;margin:15px 0;padding:4px;color:white;"
                "background-color:black;width:100%;font-size:16px;font-weight:bold;}");
            st.write_line("</style>");
        }
        st.line_index = 3;
        if (left_out(st, st.page_index)) continue;
        writebody(st);
        if (st.page_index + 1 <= st.page_total) st.write_line(separator(st, st.page_index + 1));
    }
    if (!st.page_open) return;
    // The sections stay open across the pages of the document, but their script must reach
    // this file, not the first page of the build that follows.
    if (!st.macros.showhide_ids.empty()) write_showhide_script(st);
    end_page_macros(st);
    st.page_open = false;
    st.origin = {};
    if (st.env.fs->write(kDocument, st.page_out) == WriteResult::kFailed) {
        showmsg(st, std::string("Cannot write ") + kDocument);
    }
}

}  // namespace lom
