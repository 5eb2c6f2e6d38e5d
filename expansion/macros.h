// The macro families that the engine calls at its fixed steps, and what the families share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace lom {

struct RunState;

/// Before the server directives: the closing pair line, early popups, before/after pairs,
/// snippets and dollar snippets. False when expansion ends here (a pair line without its "|").
bool expand_pairs_and_snippets(RunState& st);
/// After the server directives, in this order: video, mail links, show/hide, Flash, image
/// swaps, group and yes/no conditionals, user strings and percent strings.
void expand_links_and_strings(RunState& st);
/// After the built-in variables: popups that their values brought in.
void expand_late_popups(RunState& st);

/// Writes the show/hide script of the page into the open page file and empties the list.
void write_showhide_script(RunState& st);
/// Ends the per-page state of the macros (popup counter, show/hide list).
void end_page_macros(RunState& st);

// What the families share.

/// A loop stops after this many rounds more than the calls a line can hold, so that a
/// definition that brings back its own call cannot hang the build.
constexpr int kMaxRounds = 1000;

/// One bracket call: the text before its marker, its argument text and the text after its "]".
/// The views point into the line the call was read from.
struct MacroCall {
    std::string_view before, args, after;
    /// False when the line had no "]" after the call; args then holds the rest of the line.
    bool closed = true;
};

/// Reads the call whose marker starts at `pos` and whose first `skip` characters (name and
/// opening character) are dropped. A missing "]" is reported ("Missing closed bracket: ").
MacroCall read_call(RunState& st, std::string_view line, std::size_t pos, std::size_t skip);

/// Splits at every "|"; an empty text gives no parts at all.
void split_args(std::string_view args, std::vector<std::string_view>& parts);

/// Position of the first marker a b followed by the digit, or npos.
std::size_t find_marker(std::string_view line, char a, char b, char digit);
/// Bit n set for each digit n that follows a marker a b somewhere in the line.
unsigned marker_digits(std::string_view line, char a, char b);

/// "!" followed by the decimal n: the placeholder of argument n.
std::string_view placeholder(int n, char (&buf)[8]);

/// Counts the rounds of one expansion loop on the current line.
class Rounds {
public:
    explicit Rounds(const std::string& line);
    /// False, after reporting once, when the loop has run away or the line has grown too long.
    bool next(RunState& st, std::string_view marker);

private:
    std::size_t left_;
};

/// Repeats `expand(st, pos)` on the first match of `name` (any letter case) in the current
/// line, which is `line`, while one is left.
template <typename Expand>
void expand_while(RunState& st, std::string& line, std::string_view name, Expand expand) {
    std::size_t p = find_ci(line, name);
    if (p == std::string::npos) return;
    Rounds rounds(line);
    do {
        if (!rounds.next(st, name)) return;
        expand(st, p);
        p = find_ci(line, name);
    } while (p != std::string::npos);
}

/// For n = 1 to 9 in turn, repeats `expand(st, pos, n)` on the first marker a b n of the
/// current line, which is `line`, while one is left.
template <typename Expand>
void expand_numbered(RunState& st, std::string& line, char a, char b, Expand expand) {
    unsigned digits = marker_digits(line, a, b);
    for (int n = 1; n <= 9 && (digits >> n) != 0; ++n) {
        if ((digits & (1u << n)) == 0) continue;
        const char marker[] = {a, b, char('0' + n)};
        const char digit = char('0' + n);
        Rounds rounds(line);
        for (std::size_t p = find_marker(line, a, b, digit); p != std::string::npos;
             p = find_marker(line, a, b, digit)) {
            if (!rounds.next(st, std::string_view(marker, 3))) break;
            expand(st, p, n);
        }
        // What an expansion put in may hold calls of the later entries.
        digits = marker_digits(line, a, b);
    }
}

}  // namespace lom
