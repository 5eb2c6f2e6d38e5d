/*
 * Brings bytes of unknown encoding into the form the converters work on, code points with CR LF
 * line ends, and turns results back into UTF-8. Input that is well-formed UTF-8 throughout is
 * decoded as such; anything else is read as Windows-1252, so decoding never fails. The helpers at
 * the end split, trim and squeeze the decoded text; split_at and trim_blanks return views that are
 * valid only as long as the text they were given.
 */
#include "converters/unicodetext.h"

#include <array>
#include <cstdint>

#include "expansion/entities.h"

namespace lom {

namespace {

// Windows-1252 at 0x80 to 0x9F; the five codes the code page leaves open keep their own
// value, as the system's conversion does.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// U+FEFF in UTF-8.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Length of the well-formed UTF-8 sequence at `i` and its code point; 0 when malformed.
std::size_t utf8_sequence(std::string_view s, std::size_t i, char32_t& cp) {
    // char may be signed; without the cast, bytes from 0x80 up could turn negative and fail the
    // range tests.
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII, and leads
    // above 0xF4 would pass 0x10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
    } else {
        return 0;
    }
    // Both tables are indexed by the sequence length, 2 to 4; the first two entries are only
    // padding.
    constexpr char32_t kLeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    cp = b0 & kLeadMask[len];
    // A sequence cut off by the end of the text counts as malformed. `i` is below the size, so the
    // subtraction can't wrap.
    if (s.size() - i < len) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const std::uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        // For é, bytes C3 A9, the lead leaves 3, and 3 << 6 | 0x29 gives 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80 for zero, as well as surrogates and values beyond
    // Unicode.
    if (cp < kSmallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

bool is_utf8(std::string_view bytes) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = utf8_sequence(bytes, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// The choice is made for the whole text: a single malformed byte makes even its valid sequences be
// read as Windows-1252.
std::u32string decode_text(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    if (is_utf8(bytes)) {
        if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
        char32_t cp = 0;
        for (std::size_t i = 0; i < bytes.size();) {
            // The length can't be 0 here, as is_utf8 has accepted every sequence; a 0 would keep
            // the loop from ending.
            i += utf8_sequence(bytes, i, cp);
            out.push_back(cp);
        }
        return out;
    }
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        // Outside 0x80 to 0x9F a Windows-1252 byte equals its code point.
        out.push_back(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t(b));
    }
    return out;
}

// A CR, an LF or a CR LF pair each becomes one CR LF, so text already in that form is unchanged.
std::u32string crlf_line_ends(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            out += U"\r\n";
            // Steps over the LF of a pair, which would otherwise count as a second line end.
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::u32string converter_input(std::string_view bytes) {
    return crlf_line_ends(decode_text(bytes));
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        // Values UTF-8 can't carry become the replacement character, so the output is well-formed
        // whatever comes in.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC, for example, becomes E2 82 AC.
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Gives one piece more than there are separators, so empty text yields one empty piece and a
// separator at the end yields an empty last one.
std::vector<std::u32string_view> split_at(std::u32string_view text, std::u32string_view sep) {
    std::vector<std::u32string_view> pieces;
    // An empty separator would match without moving on, and the loop would never end.
    if (sep.empty()) return {text};
    std::size_t start = 0;
    for (std::size_t pos = text.find(sep); pos != std::u32string_view::npos;
         pos = text.find(sep, start)) {
        pieces.push_back(text.substr(start, pos - start));
        start = pos + sep.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::u32string_view trim_blanks(std::u32string_view text) {
    const std::size_t first = text.find_first_not_of(U' ');
    if (first == std::u32string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(U' ') - first + 1);
}

// Repeats because one pass can leave new pairs: four blanks become two, then one.
void single_blanks(std::u32string& text) {
    while (text.find(U"  ") != std::u32string::npos) replace_all(text, U"  ", U" ");
}

}  // namespace lom
