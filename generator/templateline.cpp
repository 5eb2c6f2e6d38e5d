#include "generator/templateline.h"

#include "base/text.h"
#include "expansion/expandline.h"
#include "generator/lists.h"
#include "generator/runstate.h"

namespace lom {

void positionline(RunState& st) {
    std::string& line = st.line;
    const bool first = st.page_index == 1;
    const bool last = st.page_index == st.page_count;
    bool keep = false;
    switch (line[1]) {
        case '1': keep = first; break;
        case '2': keep = !first; break;
        case '5': keep = !first && !last; break;
        case '8': keep = !last; break;
        case '9': keep = last; break;
        default: return;
    }
    if (keep) {
        line.erase(0, 3);
    } else {
        line.clear();
    }
}

void templateline(RunState& st) {
    std::string& line = st.line;
    const PageRecord& rec = st.record(st.page_index);
    if (!rec.keywords.empty() && contains_ci(line, "<META NAME=\"KEYWORDS\"")) {
        line = "<meta NAME=\"keywords\" CONTENT=\"" + rec.keywords + "\">";
    }
    if (!rec.description.empty() && contains_ci(line, "<META NAME=\"DESCRIPTION\"")) {
        line = "<meta NAME=\"description\" CONTENT=\"" + rec.description + "\">";
    }
    const bool second_pass = st.asp_pass || st.htm_pass;
    if (starts_with_ci(line, "ASP:") || starts_with_ci(line, "HTM:")) {
        if (!second_pass) return;
        line.erase(0, 4);
    }
    if (starts_with_ci(line, "DIR1:")) {
        if (second_pass) return;
        line.erase(0, 5);
    }
    if (line.size() >= 3 && line[0] == '=' && line[2] == '=') positionline(st);
    if (equals_ci(line, "<!--DROPDOWN HERE-->")) {
        dropdown(st);
        return;
    }
    if (equals_ci(line, "<!--TOC HERE-->")) {
        tochere(st);
        return;
    }
    if (line.empty()) return;
    st.var_plans.template_line = true;
    expandline(st);
    st.var_plans.template_line = false;
    if (!line.empty()) st.write_line(line);
}

}  // namespace lom
