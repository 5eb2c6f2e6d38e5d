// The clipboard converters that turn pasted text into ready-made code: ASP record fields,
// script writes, a form-mail block, cleaned quotes, a news page entry, snippet-call tables
// and wrapped paragraphs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lom {

class Reporter;

// Every converter takes text whose line ends are CR LF pairs.

/// Each tab-separated field f becomes f=rs("f") and a line end; fields joined by a blank.
std::u32string rsdo(std::u32string_view text);

/// A script tag and the document.write lines for "_player.js", one per non-empty line.
std::u32string jsdo(std::u32string_view text);

/// "@FORMREAD:" with every NAME="..." field (first appearance, no repeats) and the mail block
/// to `recipient`. Nothing, reported, when a NAME= has no closing double quote.
std::optional<std::u32string> getnamesdo(std::u32string_view text, std::u32string_view recipient,
                                         Reporter& reporter);

/// The entity table, bullet lines as list items, single blanks; curly quotes become plain
/// ones when `keep_smart_quotes`.
std::u32string cleanquotesdo(std::u32string_view text, bool keep_smart_quotes);

/// A page entry for the news item named by the first line "!!n|file|title|...".
/// Nothing, reported, when the first line is not of that form.
std::optional<std::u32string> newsgrabberdo(std::u32string_view text, Reporter& reporter);

/// A table with one row `prefix`[cell|cell...] per line; tabs part the cells.
std::u32string tabtopipedo(std::u32string_view text, std::u32string_view prefix);

/// Every line but the last that ends in "<p>" (any case) becomes "<p>" line "</p>".
std::u32string wrapparagraphs(std::u32string_view text);

}  // namespace lom
