#include "generator/lists.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/filesystem.h"
#include "base/paths.h"
#include "base/text.h"
#include "expansion/expandline.h"
#include "generator/build.h"
#include "generator/inputs.h"
#include "generator/runstate.h"

namespace lom {

namespace {

// Divides the sections of "_toc.txt", each of which lists the pages in another notation.
constexpr std::string_view kRule = "====================";
// A choice by pointer goes to its page at once; by keyboard the arrows only move the choice
// and Enter goes, so that a keyboard user is not sent off by the first arrow key.
constexpr std::string_view kSelectOnChange =
    "<SELECT title=\"Go to page\" onmousedown=\"this.k=0\" "
    "onkeydown=\"this.k=1;if(event.keyCode==13)window.open(this.options[this.selectedIndex].value,'"
    "_top')\" "
    "onChange=\"if(!this.k)window.open(this.options[this.selectedIndex].value,'_top')\">";

void add_line(std::string& out, std::string_view text) {
    out.append(text);
    out.append(kCrLf);
}

void add_line(std::string& out, std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) out.append(piece);
    out.append(kCrLf);
}

/// The file name up to its first dot.
std::string_view stem_of(std::string_view file) { return file.substr(0, file.find('.')); }

/// Row 1 for the site map's first line; with no page entries that row is the start page,
/// which a parse stopped before its end has not yet put in place.
PageRecord first_row(const RunState& st) {
    // Index 0 is not a page row, so a size above 1 is what shows that row 1 exists.
    if (st.site.records.size() > 1) return st.site.records[1];
    PageRecord start;
    const FileSystem& fs = *st.env.fs;
    // The first start page found wins, in this order; "index.htm" is the fallback and is not
    // looked for.
    start.file = fs.is_file("index.html")  ? "index.html"
                 : fs.is_file("index.asp") ? "index.asp"
                                           : "index.htm";
    start.title = "Return to Start";
    return start;
}

bool listed(const ParsedSite& site, int row) {
    auto r = static_cast<std::size_t>(row);
    // `noindex` may be shorter than the records; a row beyond its end counts as listed.
    return r < site.noindex.size() ? site.noindex[r] == 0 : true;
}

/// Rows 1 to the page count that the last parse filled.
int last_row(const ParsedSite& site) {
    // The size is cast before the subtraction: with no records the result is -1 and the loops from
    // 1 do not run, where unsigned arithmetic would wrap. The smaller value also keeps a page
    // count larger than the filled rows from reading past the end.
    return std::min(site.page_count, static_cast<int>(site.records.size()) - 1);
}

void write_file(RunState& st, const std::string& name, const std::string& bytes) {
    // A failed write is only reported, so writetoc still goes on to the site map when the table of
    // contents fails.
    if (st.env.fs->write(name, bytes) == WriteResult::kFailed) showmsg(st, "Cannot write " + name);
}

/// Adds the lines of a site's "_sitemap.txt", completing item lines with the link opening and
/// `prefix`; a missing file adds nothing (the site has not been built yet).
void add_sitemap_lines(RunState& st, const std::string& path, std::string_view prefix,
                       std::string& out) {
    std::string bytes;
    if (read_input(st, path, bytes) != InputRead::kRead) return;
    LineReader reader(bytes);
    for (std::string line; reader.next(line);) {
        // A line starting with "<" is complete markup and is copied. Any other starts inside the
        // link: with the prefix "sub/", the line s.htm">S</A></LI> gets its opening and points to
        // "sub/s.htm".
        if (!line.empty() && line[0] == '<') {
            out += line;
        } else {
            out += "<li><a href=\"";
            out += prefix;
            out += line;
        }
        out += kCrLf;
    }
}

bool opens_list(std::string_view line) {
    // The character after "<ul" must end the tag name, so a longer name is not taken for a list.
    // The size test comes first and keeps line[3] within the text.
    return starts_with_ci(line, "<ul") && (line.size() == 3 || line[3] == ' ' || line[3] == '>');
}

}  // namespace

// Moves the "</LI>" of an item behind the sub list that follows it, because a nested list has to
// lie inside its item. The lines "A</LI>", "<ul>", "</ul>" become "A", "<ul>", "</ul></LI>". Other
// lines pass through unchanged, and a last line without CR LF stays without one.
std::string nest_sub_lists(std::string_view lines) {
    constexpr std::string_view kItemEnd = "</LI>";
    std::string out;
    out.reserve(lines.size());
    // One entry per open sub list: whether its item's "</LI>" waits for its end.
    std::vector<bool> moved;
    std::size_t last_start = std::string::npos;  // the previous line's start in out
    std::size_t pos = 0;
    while (pos < lines.size()) {
        std::size_t end = lines.find(kCrLf, pos);
        const bool has_end = end != std::string_view::npos;
        if (!has_end) end = lines.size();
        const std::string_view line = lines.substr(pos, end - pos);
        pos = has_end ? end + kCrLf.size() : end;
        if (opens_list(line)) {
            // The previous line is looked up in `out` and not in the input, since it may have
            // gained a moved "</LI>". A second sub list right after the first therefore joins the
            // same item. Because another line follows it, the previous one surely ended with CR
            // LF, which is left out of the view.
            const std::string_view previous =
                last_start == std::string::npos
                    ? std::string_view{}
                    : std::string_view(out).substr(last_start,
                                                   out.size() - kCrLf.size() - last_start);
            const bool item_before =
                previous.size() >= kItemEnd.size() &&
                equals_ci(previous.substr(previous.size() - kItemEnd.size()), kItemEnd);
            // Removes only the item end and keeps the CR LF behind it. `previous` points into
            // `out` and must not be used after this.
            if (item_before)
                out.erase(out.size() - kCrLf.size() - kItemEnd.size(), kItemEnd.size());
            // Pushed even when nothing was moved, so that each closing tag finds the entry of its
            // own list in nested ones.
            moved.push_back(item_before);
        }
        // Taken after the erase, which shortened `out`; an earlier value would point past the real
        // start of the line.
        last_start = out.size();
        out += line;
        // A closing tag without an open list is copied as it stands and leaves the stack alone.
        if (starts_with_ci(line, "</ul") && !moved.empty()) {
            if (moved.back()) out += kItemEnd;
            moved.pop_back();
        }
        if (has_end) out += kCrLf;
    }
    return out;
}

void writetoc(RunState& st) {
    const int last = last_row(st.site);
    // Five lines a page, made in place in a buffer of about their size: no piece is copied
    // into a string of its own first, and the buffer never moves what it holds.
    std::size_t size = st.site.style_text.size() + 1024;
    for (int k = 1; k <= last; ++k) {
        const PageRecord& r = st.site.record(k);
        size += 5 * (r.file.size() + r.title.size()) + 128;
    }
    std::string toc;
    toc.reserve(size);
    if (!st.site.style_text.empty()) {
        add_line(toc, st.site.style_text);
        add_line(toc, kRule);
    }
    for (int k = 1; k <= last; ++k) {
        const PageRecord& r = st.site.record(k);
        add_line(toc, {"??1[", stem_of(r.file), "|", r.title, "]"});
    }
    add_line(toc, kRule);
    for (int k = 1; k <= last; ++k) {
        const PageRecord& r = st.site.record(k);
        add_line(toc, {"!!9[", stem_of(r.file), "|", r.title, "]"});
    }
    add_line(toc, kRule);
    for (int k = 1; k <= last; ++k) {
        const PageRecord& r = st.site.record(k);
        add_line(toc, {"<LI><A HREF=\"", r.file, "\">", r.title, "</A></LI>"});
    }
    add_line(toc, kRule);
    add_line(toc,
             {"<FORM name=\"selectone\">", kSelectOnChange, "<OPTION value=\"\">Choose one ..."});
    for (int k = 1; k <= last; ++k) {
        const PageRecord& r = st.site.record(k);
        add_line(toc, {"<option value=\"", r.file, "\">", r.title});
    }
    add_line(toc, "</SELECT></FORM>");
    add_line(toc, kRule);
    for (int k = 1; k <= last; ++k) {
        const PageRecord& r = st.site.record(k);
        add_line(toc, {"<A HREF=\"", r.file, "\">", r.title, "</A>"});
    }
    write_file(st, "_toc.txt", toc);

    std::string map;
    map.reserve(size / 5);
    const PageRecord first = first_row(st);
    add_line(map, {first.file, "\">", first.title, "</A></LI>"});
    add_line(map, "<ul class=\"sub\">");
    for (int k = 2; k <= last; ++k) {
        if (!listed(st.site, k)) continue;
        const PageRecord& r = st.site.record(k);
        add_line(map, {r.file, "\">", r.title, "</A></LI>"});
    }
    add_line(map, "</ul>");
    write_file(st, "_sitemap.txt", map);
}

void dropdown(const ParsedSite& site, const CurrentPage& page, PassState& pass) {
    pass.write_line(
        "<table cellspacing=0 cellpadding=0 border=0><tr><FORM "
        "name=\"selectone\"><td>" +
        std::string(kSelectOnChange));
    const int last = last_row(site);
    for (int k = 1; k <= last; ++k) {
        const PageRecord& r = site.record(k);
        // The names are compared exactly, so the current page is preselected only when its output
        // name equals the record's file.
        const char* selected = r.file == page.output_name ? " selected" : "";
        pass.write_line("<option value=\"" + r.file + "\"" + selected + ">" + r.title);
    }
    pass.write_line("</SELECT></td></FORM></tr></table>");
}

void tochere(const ParsedSite& site, PassState& pass) {
    const int last = last_row(site);
    for (int k = 2; k <= last; ++k) {
        if (!listed(site, k)) continue;
        const PageRecord& r = site.record(k);
        pass.write_line("<li> <a href=\"" + r.file + "\">" + r.title + "</a>");
    }
}

// Joins the fragments as they are on disk at this moment, the site's own first and then the
// group's in file order. Since they are read through read_input, each one found also counts as an
// input of the run.
void sitemaphere(RunState& st) {
    std::string t;
    add_sitemap_lines(st, "_sitemap.txt", "", t);
    std::string group;
    if (read_input(st, "_group.txt", group) == InputRead::kRead) {
        LineReader reader(group);
        for (std::string d; reader.next(d);) {
            if (d.empty()) continue;
            // These two names get one fixed link to the directory, and no site map of theirs is
            // read.
            if (d == "press" || d == "news") {
                t += "<li><a href=\"" + d + "\">Click for NEWS section</a>";
                t += kCrLf;
                continue;
            }
            // The file path uses the platform's separator but the link prefix a "/", as a URL
            // needs: "sub" reads the fragment in that directory and links to "sub/...".
            add_sitemap_lines(st, native_path(d) + kSep + "_sitemap.txt", d + "/", t);
        }
    }
    st.pass.write_line("<ul class=\"sitemap\">");
    // Nesting runs once over the joined text and not per fragment, so it also sees a list that
    // follows an item across a boundary.
    st.pass.write_line(nest_sub_lists(t));
    st.pass.write_line("</ul>");
}

void write_list(RunState& st, ListHere list) {
    switch (list) {
        case ListHere::kNone:
            break;
        case ListHere::kToc:
            tochere(st.site, st.pass);
            break;
        case ListHere::kSitemap:
            sitemaphere(st);
            break;
    }
}

}  // namespace lom
