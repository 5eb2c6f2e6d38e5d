// Converter text: the one place where bytes from a file, standard input or the clipboard
// become Unicode text with CR LF line ends and Unicode text becomes UTF-8 again, and the few
// helpers the converters share for cutting that text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lom {

/// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool is_utf8(std::string_view bytes);

/// The bytes as UTF-8 when they are valid UTF-8, otherwise as Windows-1252. A leading byte
/// order mark is dropped. Line ends are left alone.
std::u32string decode_text(std::string_view bytes);

/// Every line end (CR LF, a lone CR or a lone LF) becomes a CR LF pair.
std::u32string crlf_line_ends(std::u32string_view text);

/// What a converter works on: `decode_text` followed by `crlf_line_ends`.
std::u32string converter_input(std::string_view bytes);

std::string encode_utf8(std::u32string_view text);

/// The pieces between the separators; n separators give n + 1 pieces.
std::vector<std::u32string_view> split_at(std::u32string_view text, std::u32string_view sep);

/// Drops blanks (not tabs) at both ends.
std::u32string_view trim_blanks(std::u32string_view text);

/// As long as two blanks stand in a row, every two become one.
void single_blanks(std::u32string& text);

}  // namespace lom
