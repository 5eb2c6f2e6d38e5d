// The macro families that the engine calls at its fixed steps, and what the families share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "expansion/linecontext.h"
#include "expansion/splitline.h"

namespace lom {

/// Before the server directives: the closing pair line, early popups, before/after pairs,
/// snippets and dollar snippets. False when expansion ends here (a pair line without its "|").
bool expand_pairs_and_snippets(std::string& line, LineContext& cx);
/// After the server directives, in this order: video, mail links, show/hide, Flash, image
/// swaps, group and yes/no conditionals, user strings and percent strings.
void expand_links_and_strings(std::string& line, LineContext& cx);
/// After the built-in variables: popups that their values brought in.
void expand_late_popups(std::string& line, LineContext& cx);

/// Writes the show/hide script of the page into the open page file and empties the list.
void write_showhide_script(MacroState& macros, PassState& pass);
/// Ends the per-page state of the macros (popup counter, show/hide list).
void end_page_macros(MacroState& macros);

// What the families share.

/// A loop stops after this many rounds more than the calls a line can hold, so that a
/// definition that brings back its own call cannot hang the build.
constexpr int kMaxRounds = 1000;

/// Where a call stands in the line: the text before its marker and the text from its marker
/// on. The line may be held in two pieces, so the views are not always adjacent.
struct CallSite {
    std::string_view before, rest;
};

/// What an expander made of a call: its text, left in the context's `macros.out`, takes the
/// place of the first `used` characters of the call site's rest.
struct Expanded {
    std::size_t used = 0;
    /// The call empties the whole line instead.
    bool clears_line = false;
};

/// One bracket call, read from the text that starts with its marker; views of that text.
struct MacroCall {
    std::string_view args, after;
    /// False when the line had no "]" after the call; args then holds the rest of the line.
    bool closed = true;
    /// How many characters the call takes, from its marker through its "]".
    std::size_t used = 0;
};

/// Reads the call at the start of `rest` whose first `skip` characters (name and opening
/// character) are dropped. A missing "]" is reported ("Missing closed bracket: ").
MacroCall read_call(LineContext& cx, std::string_view rest, std::size_t skip);

/// Reports `text` followed by the whole line the call stands in.
void report_with_line(LineContext& cx, std::string_view text, const CallSite& at);

/// Appends an author's value to a script string in single quotes inside a double-quoted
/// attribute (onClick="f('VALUE')"): "\\" and "'" escaped for the script, '"' as &quot; so
/// that the attribute does not end there.
void append_attribute_script_text(std::string& out, std::string_view value);
/// Appends an author's value to a double-quoted string of a script element.
void append_script_text(std::string& out, std::string_view value);

/// Splits at every "|"; an empty text gives no parts at all.
void split_args(std::string_view args, std::vector<std::string_view>& parts);

/// Position of the first marker a b followed by the digit, or npos.
std::size_t find_marker(std::string_view line, char a, char b, char digit);
/// Bit n set for each digit n that follows a marker a b somewhere in the line.
unsigned marker_digits(std::string_view line, char a, char b);

/// "!" followed by the decimal n: the placeholder of argument n.
std::string_view placeholder(int n, char (&buf)[8]);

/// Counts the rounds of one expansion loop on a line.
class Rounds {
  public:
    explicit Rounds(std::size_t line_size);
    /// False, after reporting once, when the loop has run away or the line has grown too long.
    /// `own_call`: the call to expand next is one that the loop's previous round made, through
    /// another family's macro, of the definition alone; a line that grows too long that way is
    /// reported as the loop it is.
    bool next(LineContext& cx, std::string_view marker, std::size_t line_size,
              bool own_call = false);

  private:
    std::size_t left_;
};

/// Replaces the call at `pos` of the line by what `expand` makes of it.
template <typename Expand>
void expand_at(std::string& line, LineContext& cx, std::size_t pos, Expand expand) {
    const std::string_view view = line;
    const Expanded e = expand(cx, CallSite{view.substr(0, pos), view.substr(pos)});
    if (e.clears_line) {
        line.clear();
    } else {
        line.replace(pos, e.used, cx.macros.out);
    }
}

/// Repeats `expand` on the first call of `name` in `text` while one is left; `find(line)`
/// finds the first call in a line.
template <typename Find, typename Expand>
void expand_calls(std::string& text, LineContext& cx, std::string_view name, Find find,
                  Expand expand) {
    std::size_t p = find(std::string_view(text));
    if (p == std::string::npos) return;
    Rounds rounds(text.size());
    for (std::size_t in_place = cx.macros.rounds_in_place; in_place > 0; --in_place) {
        if (!rounds.next(cx, name, text.size())) return;
        expand_at(text, cx, p, expand);
        p = find(std::string_view(text));
        if (p == std::string::npos) return;
    }
    SplitLine& line = cx.macros.split;
    line.assign(text);
    do {
        if (!rounds.next(cx, name, line.size())) break;
        line.move_seam(p);
        const Expanded e = expand(cx, CallSite{line.before(), line.rest()});
        if (e.clears_line) {
            line.clear();
            break;
        }
        line.replace(e.used, cx.macros.out);
        // No call began before this one; one may now begin just before it and end in what it
        // wrote.
        p = line.find_ci(name, p >= name.size() ? p - name.size() + 1 : 0);
    } while (p != SplitLine::npos);
    line.take(text);
}

/// Repeats `expand` on the first call of `name` (any letter case) in the line while one is
/// left.
template <typename Expand>
void expand_while(std::string& line, LineContext& cx, std::string_view name, Expand expand) {
    expand_calls(
        line, cx, name, [name](std::string_view text) { return find_ci(text, name); }, expand);
}

/// For n = 1 to 9 in turn, repeats `expand(cx, site, n)` on the first marker a b n of the
/// line while one is left.
template <typename Expand>
void expand_numbered(std::string& line, LineContext& cx, char a, char b, Expand expand) {
    unsigned digits = marker_digits(line, a, b);
    for (int n = 1; n <= 9 && (digits >> n) != 0; ++n) {
        if ((digits & (1u << n)) == 0) continue;
        const char marker[] = {a, b, char('0' + n)};
        expand_calls(
            line, cx, std::string_view(marker, 3),
            [a, b, n](std::string_view text) { return find_marker(text, a, b, char('0' + n)); },
            [&expand, n](LineContext& c, const CallSite& at) { return expand(c, at, n); });
        // What an expansion put in may hold calls of the later entries.
        digits = marker_digits(line, a, b);
    }
}

}  // namespace lom
