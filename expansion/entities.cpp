/*
 * Replaces accented and typographic characters in UTF-32 text, mostly by HTML character
 * references. apply_entities goes through one fixed table from top to bottom and runs replace_all
 * over the whole text for each row. Later rows therefore see what earlier ones wrote, and the
 * order of the rows is part of the result. entity_table shows the same table to other code.
 */
#include "expansion/entities.h"

#include <array>
#include <utility>

namespace lom {

namespace {

// Single characters first; their replacements are plain ASCII, so they never interact.
// Superscript one follows the degree sign, where the table has always had it.
constexpr std::array<EntityRow, kEntityRowCount> kEntities = {{
    {U"\u00A1", U"&iexcl;"},
    {U"\u00A2", U"&cent;"},
    {U"\u00A3", U"&pound;"},
    {U"\u00A4", U"&curren;"},
    {U"\u00A5", U"&yen;"},
    {U"\u00A7", U"&sect;"},
    {U"\u00A8", U"&uml;"},
    {U"\u00A9", U"&copy;"},
    {U"\u00AE", U"&reg;"},
    {U"\u00B0", U"&deg;"},
    {U"\u00B9", U"&sup1;"},
    {U"\u00B2", U"&sup2;"},
    {U"\u00B3", U"&sup3;"},
    {U"\u00B6", U"&para;"},
    {U"\u00BA", U"&ordm;"},
    {U"\u00BC", U"&frac14;"},
    {U"\u00BD", U"&frac12;"},
    {U"\u00BE", U"&frac34;"},
    {U"\u00BF", U"&iquest;"},
    {U"\u00C0", U"&Agrave;"},
    {U"\u00C1", U"&Aacute;"},
    {U"\u00C2", U"&Acirc;"},
    {U"\u00C3", U"&Atilde;"},
    {U"\u00C4", U"&Auml;"},
    {U"\u00C5", U"&Aring;"},
    {U"\u00C6", U"&AElig;"},
    {U"\u00C7", U"&Ccedil;"},
    {U"\u00C8", U"&Egrave;"},
    {U"\u00C9", U"&Eacute;"},
    {U"\u00CA", U"&Ecirc;"},
    {U"\u00CB", U"&Euml;"},
    {U"\u00CC", U"&Igrave;"},
    {U"\u00CD", U"&Iacute;"},
    {U"\u00CE", U"&Icirc;"},
    {U"\u00CF", U"&Iuml;"},
    {U"\u00D0", U"&ETH;"},
    {U"\u00D1", U"&Ntilde;"},
    {U"\u00D2", U"&Ograve;"},
    {U"\u00D3", U"&Oacute;"},
    {U"\u00D4", U"&Ocirc;"},
    {U"\u00D5", U"&Otilde;"},
    {U"\u00D6", U"&Ouml;"},
    {U"\u00D7", U"&times;"},
    {U"\u00D8", U"&Oslash;"},
    {U"\u00D9", U"&Ugrave;"},
    {U"\u00DA", U"&Uacute;"},
    {U"\u00DB", U"&Ucirc;"},
    {U"\u00DC", U"&Uuml;"},
    {U"\u00DD", U"&Yacute;"},
    {U"\u00DE", U"&THORN;"},
    {U"\u00DF", U"&szlig;"},
    {U"\u00E0", U"&agrave;"},
    {U"\u00E1", U"&aacute;"},
    {U"\u00E2", U"&acirc;"},
    {U"\u00E3", U"&atilde;"},
    {U"\u00E4", U"&auml;"},
    {U"\u00E5", U"&aring;"},
    {U"\u00E6", U"&aelig;"},
    {U"\u00E7", U"&ccedil;"},
    {U"\u00E8", U"&egrave;"},
    {U"\u00E9", U"&eacute;"},
    {U"\u00EA", U"&ecirc;"},
    {U"\u00EB", U"&euml;"},
    {U"\u00EC", U"&igrave;"},
    {U"\u00ED", U"&iacute;"},
    {U"\u00EE", U"&icirc;"},
    {U"\u00EF", U"&iuml;"},
    {U"\u00F0", U"&eth;"},
    {U"\u00F1", U"&ntilde;"},
    {U"\u00F2", U"&ograve;"},
    {U"\u00F3", U"&oacute;"},
    {U"\u00F4", U"&ocirc;"},
    {U"\u00F5", U"&otilde;"},
    {U"\u00F6", U"&ouml;"},
    {U"\u00F7", U"&divide;"},
    {U"\u00F8", U"&oslash;"},
    {U"\u00F9", U"&ugrave;"},
    {U"\u00FA", U"&uacute;"},
    {U"\u00FB", U"&ucirc;"},
    {U"\u00FC", U"&uuml;"},
    {U"\u00FD", U"&yacute;"},
    {U"\u00FF", U"&yuml;"},
    {U"\u0160", U"&Scaron;"},
    {U"\u0161", U"&scaron;"},
    {U"\u0178", U"&Yuml;"},
    {U"\u2018", U"&lsquo;"},
    {U"\u2019", U"&rsquo;"},
    {U"\u201C", U"&ldquo;"},
    {U"\u201D", U"&rdquo;"},
    // Dashes with blanks around them must go before the bare dashes, so that a spaced dash
    // becomes one em dash reference and not a reference with doubled blanks.
    {U" \u2014 ", U" &mdash; "},
    {U" \u2013 ", U" &mdash; "},
    {U" -- ", U" &mdash; "},
    {U" - ", U" &mdash; "},
    {U"\u2014", U" &mdash; "},
    {U"\u2013", U"&ndash;"},
    {U"\u2026", U"..."},
    {U"`", U"'"},
}};

}  // namespace

// A view of the constant table, not a copy; it stays valid as long as the program runs.
std::span<const EntityRow> entity_table() { return kEntities; }

void replace_all(std::u32string& s, std::u32string_view from, std::u32string_view to) {
    // An empty search text would match at the same position for ever, as `last` would not advance.
    if (from.empty()) return;
    std::size_t pos = s.find(from);
    // Text without a match returns before anything is allocated, which matters as each table row
    // makes its own pass.
    if (pos == std::u32string::npos) return;
    std::u32string out;
    out.reserve(s.size());
    std::size_t last = 0;
    while (pos != std::u32string::npos) {
        out.append(s, last, pos - last);
        out.append(to);
        // The search goes on in the old text behind the match, so inserted text is not searched.
        // Matches cannot overlap either: in "a - - b" the first " - " uses up the middle blank,
        // and the second hyphen stays.
        last = pos + from.size();
        pos = s.find(from, last);
    }
    out.append(s, last, std::u32string::npos);
    // `s` is unchanged up to here because `pos` and `last` are offsets into its old contents.
    s = std::move(out);
}

void apply_entities(std::u32string& text) {
    for (const EntityRow& row : kEntities) replace_all(text, row.find, row.replace);
}

}  // namespace lom
