/*
 * Turns pasted text, held as code points, into ASP and HTML fragments. Each converter cuts its
 * input into views, mostly with split_at, and builds a new string from them; nothing is kept
 * between calls. The views point into the input or a local copy, which must stay alive and
 * unchanged while they are in use. The two converters that can refuse their input report the
 * reason and return nothing rather than a partial result; getnamesdo also reports names it merely
 * leaves out.
 */
#include "converters/snippets.h"

#include <algorithm>
#include <vector>

#include "base/reporter.h"
#include "converters/unicodetext.h"
#include "expansion/entities.h"

namespace lom {

namespace {

// Only a to z change, so é and É stay different.
constexpr char32_t ascii_upper(char32_t c) { return (c >= U'a' && c <= U'z') ? c - 32 : c; }

// Position of `needle` (upper-case ASCII) in `hay`, ASCII letters compared without case.
std::size_t find_upper(std::u32string_view hay, std::u32string_view needle) {
    if (needle.size() > hay.size()) return std::u32string_view::npos;
    // The bound keeps hay[i + k] in range: with both sizes 5, only i = 0 is tried.
    for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && ascii_upper(hay[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return i;
    }
    return std::u32string_view::npos;
}

bool starts_with(std::u32string_view s, std::u32string_view prefix) {
    // substr() cuts the length to what is there, so a shorter `s` simply compares unequal.
    return s.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::u32string_view s, std::u32string_view suffix) {
    // The size test must come first, as the subtraction would wrap around for a shorter `s`.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// Only line breaks at the very end are dropped; one inside the text stays in its field. Empty text
// still counts as one empty field and gives =rs("").
std::u32string rsdo(std::u32string_view text) {
    // A row copied from a spreadsheet, or piped in, ends with a line break; left in the last
    // field, it would break the statement in two.
    while (!text.empty() && (text.back() == U'\n' || text.back() == U'\r')) text.remove_suffix(1);
    std::u32string result;
    bool first = true;
    for (std::u32string_view field : split_at(text, U"\t")) {
        // The blank follows the previous field's line end, so every statement after the first
        // starts with a blank.
        if (!first) result += U' ';
        first = false;
        result += field;
        result += U"=rs(\"";
        result += field;
        result += U"\")\r\n";
    }
    return result;
}

std::u32string jsdo(std::u32string_view text) {
    // The pieces below are views into this copy, so it is finished before the split and not
    // touched afterwards.
    std::u32string escaped(text);
    replace_all(escaped, U"'", U"\\'");
    std::u32string result =
        U"<script src=\"_player.js\"></script>\r\n\r\n"
        U"<!---- write the following to _player.js ----->\r\n";
    for (std::u32string_view piece : split_at(escaped, U"\r\n")) {
        // Skips empty lines and also the empty piece that a final line end leaves.
        if (piece.empty()) continue;
        result += U"document.write('";
        result += piece;
        result += U"');\r\n";
    }
    return result;
}

namespace {

// True for an ASCII letter followed by ASCII letters, digits or underscores: "a_b2" passes, "2nd"
// and "café" don't. The empty test comes first because name[0] is read next.
bool is_plain_name(std::u32string_view name) {
    auto letter = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); };
    if (name.empty() || !letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(), [&](char32_t c) {
        return letter(c) || (c >= U'0' && c <= U'9') || c == U'_';
    });
}

}  // namespace

// Searches for NAME= again and again, cutting `rest` down past each find. It matches the letters
// anywhere, not just inside a tag.
std::optional<std::u32string> getnamesdo(std::u32string_view text, std::u32string_view recipient,
                                         Reporter& reporter) {
    constexpr std::u32string_view kName = U"NAME=";
    // Views into `text`. `refused` is kept so that a bad name that occurs twice is reported once.
    std::vector<std::u32string_view> names, refused;
    std::u32string_view rest = text;
    for (std::size_t at = find_upper(rest, kName); at != std::u32string_view::npos;
         at = find_upper(rest, kName)) {
        // The character after "NAME=" is normally the opening quote; it is skipped unseen.
        rest.remove_prefix(std::min(rest.size(), at + kName.size() + 1));
        // For <input name="first"> the match is at 7, so 13 characters are gone, `rest` starts at
        // "first" and the quote is found at 5.
        const std::size_t quote = rest.find(U'"');
        if (quote == std::u32string_view::npos) {
            reporter.message(nullptr, "A NAME= field has no closing double quote");
            return std::nullopt;
        }
        const std::u32string_view name = rest.substr(0, quote);
        // Moves past the closing quote before any `continue` below, so a skipped name can't be
        // found again.
        rest.remove_prefix(quote + 1);
        // Compares exactly, so "First" and "first" count as two names.
        if (std::find(names.begin(), names.end(), name) != names.end() ||
            std::find(refused.begin(), refused.end(), name) != refused.end()) {
            continue;
        }
        // The names become script variables and form keys of the server page: anything but a
        // plain name could put code of the pasted form into it.
        if (!is_plain_name(name)) {
            refused.push_back(name);
            reporter.message(nullptr, "The form field name " + encode_utf8(name) +
                                          " is not a plain name; it is left out");
            continue;
        }
        names.push_back(name);
    }
    // Without names the block is still written, with nothing after the colon.
    std::u32string result = U"@FORMREAD:";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) result += U'|';
        result += names[i];
    }
    result +=
        U"\r\n<%if imempty=\"yes\" then%>\r\n"
        U"<h3>Oops! The form was empty. Use your back button.</h3>\r\n"
        U"<% else %>\r\n"
        U"@SENDEMAIL:Subject|email|";
    result += recipient;
    result += U"|messageout\r\n<% end if %>";
    return result;
}

// Works on the text as a whole for entities and blanks, and line by line for the list items
// between.
std::u32string cleanquotesdo(std::u32string_view text, bool keep_smart_quotes) {
    // The result thus ends in a line end; text that already had one ends in two.
    std::u32string all = std::u32string(text) + U"\r\n";
    apply_entities(all);
    // Has to follow apply_entities, which is what turns the curly quotes into the entities
    // replaced here.
    if (keep_smart_quotes) {
        replace_all(all, U"&lsquo;", U"'");
        replace_all(all, U"&rsquo;", U"'");
        replace_all(all, U"&ldquo;", U"\"");
        replace_all(all, U"&rdquo;", U"\"");
    }
    std::u32string result;
    bool first = true;
    for (std::u32string_view piece : split_at(all, U"\r\n")) {
        std::u32string line(piece);
        // Any character followed by a tab counts as a bullet. The size test protects line[1] and
        // leaves a lone tab as it is; "x\t" becomes a bare <li>.
        if (line.size() > 1 && line[1] == U'\t') {
            replace_all(line, U"<p>", U"");
            replace_all(line, U"</p>", U"");
            // Dropping two characters is still right after the replacements, as neither the bullet
            // nor the tab can be part of a tag.
            line = U"<li>" + line.substr(2);
        }
        // Also applies to lines that came in as list items: "<li>kept</p>" loses the 4 characters
        // of its closing tag.
        if (starts_with(line, U"<li>") && ends_with(line, U"</p>")) line.resize(line.size() - 4);
        if (!first) result += U"\r\n";
        first = false;
        result += line;
    }
    single_blanks(result);
    return result;
}

// Only the first line is used; the text below it is ignored.
std::optional<std::u32string> newsgrabberdo(std::u32string_view text, Reporter& reporter) {
    // Without a line end find() returns npos, and substr() then takes the whole text.
    const std::u32string_view line = text.substr(0, text.find(U"\r\n"));
    if (!starts_with(line, U"!!")) {
        reporter.message(nullptr, "First line doesn't start '!!'");
        return std::nullopt;
    }
    const std::vector<std::u32string_view> fields = split_at(line, U"|");
    // fields[0] is the "!!n" mark, so file and title are fields[1] and fields[2], which must exist
    // before they are read.
    if (fields.size() < 3) {
        reporter.message(nullptr, "First line has fewer than three fields separated by '|'");
        return std::nullopt;
    }
    // Swapping 1 and 2 calls the other news snippet with the same fields.
    std::u32string result = U"@file = ";
    result += fields[1];
    result += U"\r\n@title = ";
    result += fields[2];
    // "!!1" becomes "!!2"; every other mark, "!!3" included, becomes "!!1".
    result += starts_with(line, U"!!1") ? U"\r\n!!2" : U"\r\n!!1";
    // Drops the old mark, taken to be three characters long: "!!1|a|b" leaves "|a|b" to follow the
    // new one.
    result += line.substr(std::min<std::size_t>(3, line.size()));
    result += U"\r\n++txt\\";
    result += fields[1];
    result += U".txt\r\n\r\n@@EOY\r\n\r\n";
    return result;
}

std::u32string tabtopipedo(std::u32string_view text, std::u32string_view prefix) {
    std::u32string all(text);
    // The LF of each CR LF becomes a blank at the start of the next line, where trim_blanks
    // removes it; the CR alone then parts the lines.
    replace_all(all, U"\n", U" ");
    std::u32string result = U"<table width=\"100%\">\r\n";
    // A final line end leaves an empty piece, which gives a last row with empty brackets.
    for (std::u32string_view piece : split_at(all, U"\r")) {
        std::u32string line(piece);
        // The pipes must stand before the blanks beside them can be removed: "a \t b" goes through
        // "a | b" and "a| b" to "a|b".
        replace_all(line, U"\t", U"|");
        line = std::u32string(trim_blanks(line));
        replace_all(line, U" |", U"|");
        replace_all(line, U"| ", U"|");
        replace_all(line, U"  ", U" ");
        result += prefix;
        result += U'[';
        result += line;
        result += U"]\r\n";
    }
    result += U"</table>";
    return result;
}

// The last piece is copied as it stands, even when it ends in "<p>", since no line end follows it.
std::u32string wrapparagraphs(std::u32string_view text) {
    const std::vector<std::u32string_view> pieces = split_at(text, U"\r\n");
    std::u32string result;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::u32string_view piece = pieces[i];
        if (i > 0) result += U"\r\n";
        const bool last = i + 1 == pieces.size();
        // The size test keeps the index from wrapping on pieces shorter than three characters.
        if (!last && piece.size() >= 3 && piece[piece.size() - 3] == U'<' &&
            (piece[piece.size() - 2] == U'p' || piece[piece.size() - 2] == U'P') &&
            piece.back() == U'>') {
            result += U"<p>";
            // Cuts "p>" but keeps the "<", which the next line completes: "Hello<p>" gives
            // "Hello<" and then "Hello</p>".
            result += piece.substr(0, piece.size() - 2);
            result += U"/p>";
        } else {
            result += piece;
        }
    }
    return result;
}

}  // namespace lom
