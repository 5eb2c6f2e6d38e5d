#include "generator/pagewriter.h"

#include <algorithm>
#include <cctype>

#include "base/filesystem.h"
#include "base/paths.h"
#include "base/text.h"
#include "expansion/expandline.h"
#include "expansion/linecontext.h"
#include "expansion/macros.h"
#include "generator/build.h"
#include "generator/inputs.h"
#include "generator/lists.h"
#include "generator/pagelist.h"
#include "generator/redirect.h"
#include "generator/runstate.h"
#include "generator/singlepage.h"
#include "generator/templateline.h"

namespace lom {

namespace {

bool writer_known_extension(std::string_view line) {
    auto tail = [&](std::size_t n) {
        return line.size() >= n ? to_lower(line.substr(line.size() - n)) : std::string();
    };
    std::string four = tail(4);
    for (std::string_view ext : {".asp", ".htm", ".ram", ".xml", ".txt", ".asx"}) {
        if (four == ext) return true;
    }
    return tail(5) == ".html";
}

void write_template_part(RunState& st, const std::vector<StoredLine>& table, int total) {
    // The line buffer of the pass keeps its capacity from line to line.
    std::string& line = st.pass.line;
    for (st.pass.line_index = 1; st.pass.line_index <= total; ++st.pass.line_index) {
        auto slot = static_cast<std::size_t>(st.pass.line_index - 1);
        if (slot < table.size()) {
            line = table[slot].text;
            templateline(st, line, table[slot].origin);
        } else {
            line.clear();
            templateline(st, line, Origin{});
        }
    }
}

/// The bytes of a "!++" file, or nothing (reported) when it cannot be read; a file that
/// exists but cannot be read keeps the page from being written.
bool readraw(RunState& st, std::string_view name, const Origin& origin, std::string& out) {
    std::string path = native_path(trim(name));
    switch (read_input(st, path, out, &origin)) {
        case InputRead::kRead:
            return true;
        case InputRead::kMissing:
            showmsg_at(st, origin, "File " + echo(trim(name)) + " not found");
            return false;
        case InputRead::kUnreadable:
            st.page.refused = true;
            return false;
    }
    return false;
}

/// The "@FILE =" line of the page being written.
const Origin& page_origin(const RunState& st) { return st.site.body_slot(st.page.index, 1).origin; }

/// False (reported) when the page's file must not be written: a name that holds a control
/// character would be cut short by the system, and a file the build reads would be lost.
bool page_name_ok(RunState& st) {
    const Origin& at = st.site.body_slot(st.page.index, 1).origin;
    if (has_control_char(st.page.output_path)) {
        showmsg_at(st, at,
                   "The page name " + echo(st.page.output_path) +
                       " holds a control character; the page is not written");
        return false;
    }
    if (is_input(st, st.page.output_path)) {
        showmsg_at(st, at,
                   "The page file " + echo(st.page.output_path) +
                       " is a file this build reads; the page is not written");
        return false;
    }
    return true;
}

}  // namespace

std::string headblock(PageStyle style, std::string_view title, std::string_view lang) {
    if (style == PageStyle::kNaked) return {};
    std::string s = "<html";
    if (!lang.empty()) {
        s += " lang=\"";
        s += lang;
        s += '"';
    }
    s += ">\r\n<head>\r\n<title>";
    s += title;
    s += "</title>\r\n";
    if (style == PageStyle::kNoBodyTemplate) {
        s += "</head>\r\n";
    } else if (style == PageStyle::kNoTemplate) {
        s += "</head>\r\n<body bgcolor=#ffffff text=#000000 link=#0000cc vlink=#551a8b "
             "alink=#ff0000>\r\n";
    } else if (style == PageStyle::kTightNoTemplate) {
        s += "</head>\r\n<body bgcolor=#ffffff text=#000000 link=#0000cc vlink=#551a8b "
             "alink=#ff0000 TOPMARGIN=0 LEFTMARGIN=0 MARGINHEIGHT=0 MARGINWIDTH=0>\r\n";
    } else if (style == PageStyle::kTightPrint) {
        for (std::string_view l :
             {"<style>", "body {color:black;background:white;}",
              ".uber {position:absolute;top:0;left:5px;}",
              ".printclose {text-align:right;font-family:verdana,sans-serif;font-size:8pt;"
              "padding-bottom:8px;}",
              "@media print {", "   .printclose {visibility:hidden}", "}", "</style>", "</head>",
              "<body>"}) {
            s += l;
            s += "\r\n";
        }
        s += "<div class=\"uber\"><div class=\"printclose\"><a "
             "href=\"javascript:this.print()\">PRINT</a> | <a "
             "href=\"javascript:this.close()\">CLOSE</a></div>";
    }
    return s;
}

namespace {

void strip_tags(std::string& s) {
    for (;;) {
        std::size_t lt = s.find('<');
        if (lt == std::string::npos) return;
        std::size_t gt = s.find('>', lt);
        if (gt == std::string::npos) return;
        s.erase(lt, gt - lt + 1);
    }
}

}  // namespace

std::string qtitle(std::string_view title) {
    std::string s(title);
    strip_tags(s);
    replace_all(s, "&", "&amp;");
    replace_all(s, "\"", "&quot;");
    return s;
}

std::string titlekeywords(std::string_view title) {
    std::string s(title);
    strip_tags(s);
    replace_all(s, "&", "");
    replace_all(s, "\"", "");
    replace_all(s, ",", " ");
    replace_all(s, ":", " ");
    replace_all(s, ";", " ");
    for (std::string_view w :
         {" and ", " of ", " the ", " in ", " or ", " for ", " a ", " an ", " is ", " are "}) {
        replace_all_ci(s, w, " ");
    }
    replace_all(s, "  ", " ");
    replace_all(s, " ", ",");
    return s;
}

std::string ftpquote(std::string_view path) {
    const bool plain = std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("._-/+~,=").find(c) != std::string_view::npos;
    });
    if (plain && !path.empty()) return std::string(path);
    std::string q = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    q += '"';
    return q;
}

void ftprecord(RunState& st, const std::string& path) {
    const std::string& tmpl = st.env.ftp_template;
    if (tmpl.find("@@") != std::string::npos && !st.env.ftp_batch.empty()) {
        std::string command = tmpl;
        // The batch file is a script of the FTP client: a name with blanks or its own syntax
        // in it must arrive as one name and do nothing else.
        replace_all(command, "@@", ftpquote(path));
        FileSystem& fs = *st.env.fs;
        RunTotals& t = st.totals;
        // Read once a run: reading it again for every page costs a build the square of its
        // pages, and within a run only this writer adds to it.
        if (!t.ftp_lines_read) {
            t.ftp_lines_read = true;
            std::string bytes;
            if (fs.is_file(st.env.ftp_batch) && fs.read(st.env.ftp_batch, bytes)) {
                for (std::string& l : split_lines(bytes)) t.ftp_lines.insert(std::move(l));
            }
        }
        if (!t.ftp_lines.insert(command).second) return;
        if (!fs.append(st.env.ftp_batch, command + "\r\n")) {
            showmsg(st, "Cannot write " + st.env.ftp_batch);
        }
    }
}

void pagetop(RunState& st) {
    const std::string_view l = st.site.body_slot(st.page.index, 1).text;
    std::string n(from_pos(l, 9));
    std::size_t cut = n.find_last_of("/\\");
    std::string b = cut == std::string::npos ? n : n.substr(cut + 1);
    const bool known = writer_known_extension(l);
    // The server-page and HTM directories are flat: a directory part of the name is dropped
    // there, also from a name that keeps its own extension.
    if (st.pass.asp_pass) {
        st.page.output_name = known ? to_lower(b) : b + ".asp";
        st.page.output_path = st.site.asp_dir + st.page.output_name;
    } else if (st.pass.htm_pass) {
        st.page.output_name = known ? b : b + ".htm";
        st.page.output_path = st.site.htm_dir + st.page.output_name;
    } else {
        st.page.output_name = known ? n : n + ".htm";
        st.page.output_path = st.site.primary_dir + native_path(st.page.output_name);
    }
    st.page.output_stem = st.page.output_path.substr(0, st.page.output_path.find('.'));
    cut = st.page.output_stem.find_last_of("/\\");
    st.page.output_base =
        cut == std::string::npos ? st.page.output_stem : st.page.output_stem.substr(cut + 1);

    const PageLine& title_line = st.site.body_slot(st.page.index, 2);
    st.page.title = title_line.text == kEndMarker
                        ? std::string()
                        : titlestrings(st.site, from_pos(title_line.text, 10));
    st.page.quoted_title = qtitle(st.page.title);
    st.page.title_keywords = titlekeywords(st.page.title);

    st.env.reporter->status(shortstatus(st.page.output_path));
    st.env.reporter->pump();

    st.pass.page_out.clear();
    st.pass.page_open = true;
    st.page.refused = !page_name_ok(st);

    const PageRecord& rec = st.site.record(st.page.index);
    switch (rec.style) {
        case PageStyle::kNoTemplate:
        case PageStyle::kTightPrint:
        case PageStyle::kNoBodyTemplate:
        case PageStyle::kTightNoTemplate:
            // A page of its own head block speaks the site's language, which the template
            // declares; without it readers of the page guess.
            st.pass.write_line(headblock(rec.style, rec.title, st.site.template_lang));
            break;
        case PageStyle::kNaked:
            break;
        case PageStyle::kRedirect2:
            st.pass.write_line(redirectpage(rec, 2));
            break;
        case PageStyle::kRedirect:
            st.pass.write_line(redirectpage(rec, 1));
            break;
        case PageStyle::kTemplate:
        case PageStyle::kTemplateTop:
        case PageStyle::kTemplateBottom:
            write_template_part(st, st.site.template_top, st.site.template_top_total);
            break;
    }
}

void writebody(RunState& st) {
    // A page entry of its "@FILE =" line alone has no title line and no body.
    if (st.site.body_slot(st.page.index, 2).text == kEndMarker) return;
    const bool redirect = is_redirect(st.site.record(st.page.index).style);
    LineContext cx = line_context(st);
    // The line buffer of the pass keeps its capacity from line to line.
    std::string& line = st.pass.line;
    for (st.pass.line_index = 3;; ++st.pass.line_index) {
        const PageLine& slot = st.site.body_slot(st.page.index, st.pass.line_index);
        if (slot.text == kEndMarker) break;
        line = slot.text;
        if (!slot.verbatim) write_list(st, expandline(line, slot.origin, cx));
        if (line.compare(0, 3, "!++") == 0) {
            std::string raw;
            if (!readraw(st, from_pos(line, 4), slot.origin, raw)) continue;
            line.swap(raw);
        }
        if (redirect || (st.pass.line_index == 3 && line.empty())) continue;
        st.pass.write_line(line);
    }
}

void pagebottom(RunState& st) {
    const PageStyle style = st.site.record(st.page.index).style;
    const bool framed = style == PageStyle::kTemplate || style == PageStyle::kTemplateTop ||
                        style == PageStyle::kTemplateBottom;
    if (framed) {
        // The template bottom is expanded before the show/hide script is written, so that
        // its sections are in the script's list too and the script stands on every page
        // that has one; the script still comes before the bottom, ahead of its labels.
        std::string& bottom = st.pass.bottom_out;
        bottom.clear();
        st.pass.page_out.swap(bottom);
        write_template_part(st, st.site.template_bottom, st.site.template_bottom_total);
        st.pass.page_out.swap(bottom);
        if (!st.macros.showhide_ids.empty()) write_showhide_script(st.macros, st.pass);
        st.pass.page_out += bottom;
    } else if (!st.macros.showhide_ids.empty()) {
        write_showhide_script(st.macros, st.pass);
    }
    switch (style) {
        case PageStyle::kNoTemplate:
        case PageStyle::kNoBodyTemplate:
            st.pass.write_line("</body>\r\n</html>");
            break;
        case PageStyle::kTightPrint:
            st.pass.write_line("</div></body></html>");
            break;
        case PageStyle::kNaked:
        case PageStyle::kTightNoTemplate:
        case PageStyle::kRedirect:
        case PageStyle::kRedirect2:
            break;
        case PageStyle::kTemplate:
        case PageStyle::kTemplateTop:
        case PageStyle::kTemplateBottom:
            break;
    }
    end_page_macros(st.macros);
    st.pass.page_open = false;
    if (st.page.refused) {
        ++st.totals.pages_failed;
        ++st.pass.pages_failed;
        return;
    }
    std::string why;
    const WriteResult written = st.env.fs->write(st.page.output_path, st.pass.page_out, &why);
    switch (written) {
        case WriteResult::kWritten:
            ++st.totals.pages_written;
            st.totals.pages.emplace_back(st.page.output_path, page_origin(st));
            break;
        case WriteResult::kUnchanged:
            ++st.totals.pages_unchanged;
            st.totals.pages.emplace_back(st.page.output_path, page_origin(st));
            break;
        case WriteResult::kFailed:
            ++st.totals.pages_failed;
            ++st.pass.pages_failed;
            showmsg_at(st, page_origin(st),
                       "Cannot write the page file " + st.page.output_path + ": " + why);
            break;
    }
    // The upload list holds what this build changed, unless every written page is asked for.
    if (st.env.ftp_match && (written == WriteResult::kWritten ||
                             (written == WriteResult::kUnchanged && st.env.ftp_record_all))) {
        ftprecord(st, st.page.output_path);
    }
}

void writepages(RunState& st) {
    if (st.options.single_page_mode) {
        writesinglepage(st);
        return;
    }
    // The raw includes the pages name are read while pages are written: no page written
    // before them may take their place.
    for (const PageLine& l : st.site.pagelist) {
        if (l.text.compare(0, 3, "!++") == 0) expect_input(st, native_path(trim(l.text.substr(3))));
    }
    for (st.page.index = 1; st.page.index <= st.site.page_total; ++st.page.index) {
        // A cancel takes effect between pages, so that no page is left half written.
        if (st.env.reporter->cancel_requested()) {
            st.totals.cancelled = true;
            return;
        }
        st.env.reporter->progress(
            {st.page.index, st.site.page_total, st.totals.group_site, st.totals.group_sites});
        pagetop(st);
        writebody(st);
        pagebottom(st);
    }
}

}  // namespace lom
