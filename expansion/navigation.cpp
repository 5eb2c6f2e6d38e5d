#include "expansion/navigation.h"

#include <cstring>
#include <string>

#include "base/text.h"
#include "expansion/expandline.h"
#include "expansion/linecontext.h"
#include "expansion/macros.h"

namespace lom {

namespace {

std::string_view view_from(std::string_view s, std::size_t pos) {
    return pos < s.size() ? s.substr(pos) : std::string_view();
}

/// "ID:" in any letter case, then the page record's id in exact case.
bool is_id_ref(std::string_view arg) { return starts_with_ci(arg, "ID:"); }

/// The call's arguments, each empty one as "&nbsp;".
void read_arguments(MacroState& m, std::string_view args) {
    split_args(args, m.parts);
    for (std::string_view& part : m.parts) {
        if (part.empty()) part = "&nbsp;";
    }
}

/// The text with its placeholders filled, in place of the call.
Expanded finish_call(LineContext& cx, const MacroCall& call, std::string_view text) {
    MacroState& m = cx.macros;
    std::string& body = m.body;
    body.assign(text);
    char buf[8];
    // Runs from the highest number down, since !1 is also the start of !10: filled first, it would
    // leave a stray 0 behind. A placeholder without an argument stays in the text.
    for (int i = static_cast<int>(m.parts.size()); i >= 1; --i) {
        if (body.find('!') == std::string::npos) break;
        replace_all(body, placeholder(i, buf), m.parts[static_cast<std::size_t>(i - 1)], m.tmp);
    }
    m.out.assign(body);
    return {call.used};
}

std::string entry_name(std::string_view marker, int n) {
    std::string s(marker);
    // Holds for one digit only, which entries 1 to 9 keep to.
    s += char('0' + n);
    return s;
}

}  // namespace

Expanded yesno(LineContext& cx, const CallSite& at, int n) {
    const std::string& entry = cx.site.user_strings[kYesNo][static_cast<std::size_t>(n)];
    if (entry.empty()) {
        report_with_line(cx, "You're missing ?? = in the _html.txt file: \r\n", at);
        return {0, true};
    }
    std::string_view yes = entry;
    std::string_view no;
    // Only the first | divides: "a|b|c" gives the yes-text "a" and the no-text "b|c".
    if (std::size_t bar = entry.find('|'); bar != std::string::npos) {
        yes = yes.substr(0, bar);
        no = view_from(entry, bar + 1);
    } else {
        // Taken as a yes-text with an empty no-text.
        reportonce(cx, "The " + entry_name("??", n) + " = definition has no |: " + entry);
    }
    const MacroCall call = read_call(cx, at.rest, 4);
    read_arguments(cx.macros, call.args);
    const auto& parts = cx.macros.parts;
    bool match = false;
    if (parts.empty()) {
        report_with_line(cx, "The " + entry_name("??", n) + " call names no page: ", at);
    } else {
        const PageRecord& rec = cx.record();
        const std::string_view page = parts[0];
        match = is_id_ref(page) ? page.substr(3) == rec.id
                                : page == filestem(rec.file) || page == rec.file;
    }
    return finish_call(cx, call, match ? yes : no);
}

Expanded groupnav(LineContext& cx, const CallSite& at, int n) {
    const std::string& entry = cx.site.user_strings[kGroup][static_cast<std::size_t>(n)];
    if (entry.empty()) {
        reportonce(cx, "You're missing a ?! = in the _html.txt file");
        return {0, true};
    }
    // both-text | group-only-text | no-text; parts after the third are not used.
    std::string_view texts[3];
    {
        std::string_view rest = entry;
        int k = 0;
        for (; k < 3; ++k) {
            const std::size_t bar = rest.find('|');
            texts[k] = rest.substr(0, bar);
            if (bar == std::string_view::npos) break;
            rest = view_from(rest, bar + 1);
        }
        // When the loop breaks, k is the index of the last part: "a|b" stops at 1 and is reported,
        // three parts stop at 2, and more run the loop out at 3.
        if (k < 2) {
            // The missing texts are empty.
            reportonce(cx, "The " + entry_name("?!", n) +
                               " = definition needs three parts (both|group|none): " + entry);
        }
    }
    const MacroCall call = read_call(cx, at.rest, 4);
    read_arguments(cx.macros, call.args);
    const auto& parts = cx.macros.parts;
    if (parts.size() < 2) {
        // A missing page argument matches no page.
        report_with_line(cx, "The " + entry_name("?!", n) + " call needs a group and a page: ", at);
    }
    const PageRecord& rec = cx.record();
    // Kept in a variable because group may be a view into it.
    const std::string stem = filestem(rec.file);
    const std::string_view group = rec.group.empty() ? std::string_view(stem) : rec.group;
    std::string_view text = texts[2];
    if (!parts.empty()) {
        std::string_view wanted = parts[0];
        // With the star removed the rest is compared as a prefix: "0_1_3*" takes in group
        // "0_1_3_2", while "0_1_3" without a star does not.
        const bool pattern = !wanted.empty() && wanted.back() == '*';
        if (pattern) wanted.remove_suffix(1);
        const bool in_group = pattern ? group.substr(0, wanted.size()) == wanted : group == wanted;
        if (in_group) {
            bool page_match = false;
            if (parts.size() >= 2) {
                const std::string_view page = parts[1];
                if (is_id_ref(page)) {
                    page_match = page.substr(3) == rec.id;
                } else if (page == stem) {
                    page_match = true;
                } else if (pattern && page.size() > stem.size() &&
                           page.substr(0, stem.size()) == stem) {
                    // Reached only with a star: for page dog.htm, "dog.html" then counts as a
                    // match, but "dog.txt" does not.
                    const std::string_view ext = page.substr(stem.size());
                    page_match = ext == ".asp" || ext == ".htm" || ext == ".html";
                }
            }
            // The group decides first: outside it the third text stands even when the page
            // argument matches.
            text = page_match ? texts[0] : texts[1];
        }
    }
    return finish_call(cx, call, text);
}

void expand_group_calls(std::string& line, LineContext& cx) {
    expand_numbered(line, cx, '?', '!', groupnav);
}

void expand_yesno_calls(std::string& line, LineContext& cx) {
    expand_numbered(line, cx, '?', '?', yesno);
}

}  // namespace lom
