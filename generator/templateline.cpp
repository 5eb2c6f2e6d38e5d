/*
 * Turns a stored template line into what the current page gets. `templateline` puts in the page's
 * own meta tags, then applies pass marks, a position mark and marker comments, and expands the
 * rest; each step sees what the one before it left. `template_line_is_plain` must agree with these
 * steps, so change them together.
 */
#include "generator/templateline.h"

#include "base/text.h"
#include "expansion/expandline.h"
#include "expansion/linecontext.h"
#include "generator/lists.h"
#include "generator/runstate.h"

namespace lom {

// The line must have at least three characters. On a one-page site the page is both first and
// last, so "=1=" and "=9=" keep the line and the other marks empty it.
void positionline(std::string& line, const ParsedSite& site, const CurrentPage& page) {
    const bool first = page.index == 1;
    const bool last = page.index == site.page_count;
    bool keep = false;
    switch (line[1]) {
        case '1':
            keep = first;
            break;
        case '2':
            keep = !first;
            break;
        case '5':
            keep = !first && !last;
            break;
        case '8':
            keep = !last;
            break;
        case '9':
            keep = last;
            break;
        default:
            return;
    }
    if (keep) {
        line.erase(0, 3);
    } else {
        line.clear();
    }
}

namespace {

// The forms of template lines that `templateline` looks for; a plain line has none of them.
constexpr std::string_view kKeywordsMeta = "<META NAME=\"KEYWORDS\"";
constexpr std::string_view kDescriptionMeta = "<META NAME=\"DESCRIPTION\"";
constexpr std::string_view kDropdownHere = "<!--DROPDOWN HERE-->";

bool has_position_mark(std::string_view line) {
    return line.size() >= 3 && line[0] == '=' && line[2] == '=';
}

}  // namespace

// Pass marks and the contents marker have no test here, so `expands_to_itself` must refuse them.
bool template_line_is_plain(std::string_view line) {
    // What a plain line is kept from: the steps below that would change it.
    return expands_to_itself(line) && !contains_ci(line, kKeywordsMeta) &&
           !contains_ci(line, kDescriptionMeta) && !has_position_mark(line) &&
           !equals_ci(line, kDropdownHere);
}

void templateline(RunState& st, std::string& line, const Origin& origin) {
    const PageRecord& rec = st.site.record(st.page.index);
    if (!rec.keywords.empty() && contains_ci(line, kKeywordsMeta)) {
        line = "<meta NAME=\"keywords\" CONTENT=\"" + rec.keywords + "\">";
    }
    if (!rec.description.empty() && contains_ci(line, kDescriptionMeta)) {
        line = "<meta NAME=\"description\" CONTENT=\"" + rec.description + "\">";
    }
    const bool second_pass = st.pass.asp_pass || st.pass.htm_pass;
    // Either mark keeps the line in both later passes; the letters do not choose between them.
    if (starts_with_ci(line, "ASP:") || starts_with_ci(line, "HTM:")) {
        if (!second_pass) return;
        line.erase(0, 4);
    }
    if (starts_with_ci(line, "DIR1:")) {
        if (second_pass) return;
        line.erase(0, 5);
    }
    if (has_position_mark(line)) positionline(line, st.site, st.page);
    if (equals_ci(line, kDropdownHere)) {
        dropdown(st.site, st.page, st.pass);
        return;
    }
    if (equals_ci(line, "<!--TOC HERE-->")) {
        tochere(st.site, st.pass);
        return;
    }
    if (line.empty()) return;
    LineContext cx = line_context(st, true);
    // A list that the expansion yields is written before the rest of the line.
    write_list(st, expandline(line, origin, cx));
    if (!line.empty()) st.pass.write_line(line);
}

}  // namespace lom
