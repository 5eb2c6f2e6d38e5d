/*
 * Provides the tools the macro families share and the steps that apply those families to a line in
 * a fixed order. A family's function cuts its call out with read_call and split_args, which return
 * views into the text, and builds its markup in the buffers of MacroState. Rounds stops expansions
 * that would not end. The expand functions change the line in place, while end_page_macros clears
 * what must not pass from one page to the next.
 */
#include "expansion/macros.h"

#include <charconv>
#include <cstring>

#include "expansion/expandline.h"
#include "expansion/links.h"
#include "expansion/media.h"
#include "expansion/navigation.h"
#include "expansion/showhide.h"
#include "expansion/userstrings.h"

namespace lom {

// `rest` begins with the call and `skip` is the length of its name with the bracket. The first "]"
// ends the call, so arguments cannot contain one. For "!!pop[dog.htm] b" and skip 6, args is
// "dog.htm", after is " b" and used is 16 - 2 = 14.
MacroCall read_call(LineContext& cx, std::string_view rest, std::size_t skip) {
    MacroCall call;
    // substr throws when the start lies beyond the end, so a short rest gives empty arguments
    // instead.
    const std::string_view args = skip < rest.size() ? rest.substr(skip) : std::string_view();
    const std::size_t q = args.find(']');
    if (q == std::string_view::npos) {
        std::string msg = "Missing closed bracket: ";
        msg += args;
        reportonce(cx, msg);
        call.args = args;
        // With `after` left empty, `used` covers the whole rest: an unclosed call swallows the
        // line to its end.
        call.closed = false;
    } else {
        call.args = args.substr(0, q);
        call.after = args.substr(q + 1);
    }
    call.used = rest.size() - call.after.size();
    return call;
}

void report_with_line(LineContext& cx, std::string_view text, const CallSite& at) {
    // Only the first macro error is shown, unless every one is asked for; the line is put
    // together only for a message that is shown.
    if (cx.macros.warning_given && !cx.env.every_error) return;
    std::string msg(text);
    msg += at.before;
    msg += at.rest;
    reportonce(cx, msg);
}

// Empty text gives no parts at all, but "a|" gives two, the second empty. The parts are views and
// hold only while the text behind `args` stays unchanged.
void split_args(std::string_view args, std::vector<std::string_view>& parts) {
    parts.clear();
    if (args.empty()) return;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = args.find('|', start);
        if (bar == std::string_view::npos) {
            parts.push_back(args.substr(start));
            return;
        }
        parts.push_back(args.substr(start, bar - start));
        start = bar + 1;
    }
}

std::size_t find_marker(std::string_view line, char a, char b, char digit) {
    const char* data = line.data();
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i + 2 < n) {
        // The search leaves out the last two characters, so a hit can always be read two places
        // further.
        const void* hit = std::memchr(data + i, a, n - 2 - i);
        if (hit == nullptr) return std::string_view::npos;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        if (data[i + 1] == b && data[i + 2] == digit) return i;
        ++i;
    }
    return std::string_view::npos;
}

// Sets bit d for each digit d that follows the pair a, b: with both '%', "%%1 %%3" gives 2 + 8 =
// 10.
unsigned marker_digits(std::string_view line, char a, char b) {
    const char* data = line.data();
    const std::size_t n = line.size();
    unsigned digits = 0;
    std::size_t i = 0;
    while (i + 2 < n) {
        const void* hit = std::memchr(data + i, a, n - 2 - i);
        if (hit == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        const char d = data[i + 2];
        if (data[i + 1] == b && d >= '0' && d <= '9') digits |= 1u << (d - '0');
        ++i;
    }
    return digits;
}

// Writes "!12" for 12. The view points into `buf` and has no terminating zero; the number may take
// at most seven characters.
std::string_view placeholder(int n, char (&buf)[8]) {
    buf[0] = '!';
    const auto res = std::to_chars(buf + 1, buf + sizeof buf, n);
    return std::string_view(buf, static_cast<std::size_t>(res.ptr - buf));
}

Rounds::Rounds(std::size_t line_size)
    // Every call written in the line takes one round (a call is at least three characters);
    // beyond those, only a definition that keeps bringing its own call back needs more.
    : left_(static_cast<std::size_t>(kMaxRounds) + line_size / 3) {}

// A false result means the caller must stop expanding. Length is checked first, but when the call
// brought itself back the message blames the definition, not the length.
bool Rounds::next(LineContext& cx, std::string_view marker, std::size_t line_size, bool own_call) {
    const bool too_long = line_size > kSixteenBitLimit;
    if (too_long || left_ == 0) {
        std::string msg = "Macro expansion stopped at ";
        msg += marker;
        msg += too_long && !own_call ? ": the line has grown longer than 32767 characters"
                                     : ": a definition brings back its own call without end";
        reportonce(cx, msg);
        return false;
    }
    --left_;
    return true;
}

namespace {

bool has_char(const std::string& line, char c) {
    return std::memchr(line.data(), c, line.size()) != nullptr;
}

}  // namespace

// When open_pairs returns false the snippets are skipped and the caller is told so.
bool expand_pairs_and_snippets(std::string& line, LineContext& cx) {
    close_pair(line, cx.macros);
    if (has_char(line, '!')) expand_while(line, cx, kPopName, popup);
    if (!open_pairs(line, cx)) return false;
    expand_snippets(line, cx, kSnippet);
    expand_snippets(line, cx, kDollar);
    return true;
}

// The later steps stand outside the "!" test and run on every line.
void expand_links_and_strings(std::string& line, LineContext& cx) {
    if (has_char(line, '!')) {
        // The video step expands one call only; a second stays as written.
        if (std::size_t p = find_ci(line, kFlvName); p != std::string::npos) {
            expand_at(line, cx, p, flv);
        }
        expand_while(line, cx, kMailtoName, mailto);
        expand_while(line, cx, kShowhideName, showhide);
        expand_while(line, cx, kFlashName, flash);
        expand_while(line, cx, kSwapName, swap);
    }
    expand_group_calls(line, cx);
    expand_yesno_calls(line, cx);
    expand_user_strings(line, cx, kAtAt);
    expand_user_strings(line, cx, kPercent);
}

void expand_late_popups(std::string& line, LineContext& cx) {
    if (has_char(line, '!')) expand_while(line, cx, kPopName, popup);
}

// Leaves warning_given and pending_after alone, as they are not tied to one page.
void end_page_macros(MacroState& macros) {
    macros.popup_counter = 0;
    // The sections of a page belong to that page's script only.
    macros.showhide_ids.clear();
    macros.swap_images.clear();
}

// For a single-quoted script string inside a double-quoted attribute. The browser turns &quot;
// back into a quote before the script runs, where it is harmless between single quotes. `value`
// must not view `out`, which may move as it grows.
void append_attribute_script_text(std::string& out, std::string_view value) {
    for (char c : value) {
        if (c == '"') {
            out += "&quot;";
            continue;
        }
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
}

// For double-quoted script strings outside an attribute, so an apostrophe needs no escape.
void append_script_text(std::string& out, std::string_view value) {
    for (char c : value) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
}

}  // namespace lom
