/*
 * Builds HTML paragraphs from plain text in one pass over its lines, then hands the result to a
 * clean-up of fixed replacements. The ticked boxes choose how lines are joined; two flags remember
 * whether a break was just written, so that a run of empty lines counts once. The clean-up relies
 * on the exact tags and blanks the pass leaves behind.
 */
#include "converters/emailfix.h"

#include <utility>

#include "converters/unicodetext.h"
#include "expansion/entities.h"

namespace lom {

std::u32string emailfixit(std::u32string_view text, const EmailFixOptions& options) {
    std::u32string result;
    std::size_t line_count = 0;
    // Starts as false, so even an empty text gets one break and becomes "<p></P>", CR LF,
    // "<P></p>".
    bool after_break = false;
    bool after_blank = false;
    const bool poetry = options.poetry_br_p || options.poetry_br_br;
    for (std::u32string_view raw : split_at(text, U"\r\n")) {
        ++line_count;
        // After the trim a line of nothing but blanks counts as empty in every mode.
        const std::u32string_view line = trim_blanks(raw);
        if (options.single_spaced) {
            if (!line.empty()) {
                result += U"<p>";
                result += line;
                result += U"</p>\r\n";
            }
        } else if (poetry) {
            if (line.empty()) {
                if (!after_blank) {
                    result += options.poetry_br_p ? U"</p>\r\n" : U"<br><br>";
                    after_blank = true;
                }
            } else if (after_blank) {
                // With br & p the empty line has closed the stanza, so the next one is opened
                // here; with br & br-br the two breaks are already written.
                if (options.poetry_br_p) result += U"<p>";
                result += line;
                after_blank = false;
            } else if (line_count > 1) {
                // The break is put before a line, not after it, so the last line of a stanza
                // carries none.
                result += U"<br>";
                result += line;
            } else {
                result = line;
            }
        } else if (!line.empty()) {
            // Lines are joined by a leading blank: "a" and "b" give " a b". After a break the
            // clean-up takes this blank away again.
            result += U' ';
            result += line;
            after_break = false;
        } else if (!after_break) {
            // Upper case on purpose: emailclean tidies only these forms.
            result += U"</P>\r\n<P>";
            after_break = true;
        }
    }
    if (options.links_list) {
        // The trim removes the blank that the first joined line brought along.
        result = std::u32string(trim_blanks(result)) + U"\r\n";
    } else {
        result = U"<p>" + result + U"</p>\r\n";
    }
    return emailclean(std::move(result));
}

std::u32string emailclean(std::u32string text) {
    // Bullets come first, because the next step turns the tab they are recognized by into a blank.
    replace_all(text, U"\u00B7\t", U"<li>");
    replace_all(text, U"\t", U" ");
    replace_all(text, U"<P> ", U"<P>");
    replace_all(text, U" </P> ", U"</P>");
    apply_entities(text);
    // Runs of blanks shrink to one before the line ends are tidied, since each replacement below
    // takes away just one blank: "a", three blanks and CR LF first become "a", one blank and CR
    // LF.
    single_blanks(text);
    replace_all(text, U"\r\n ", U"\r\n");
    replace_all(text, U" \r\n", U"\r\n");
    return text;
}

}  // namespace lom
