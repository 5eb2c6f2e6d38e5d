/*
 * Converts path text between bytes and UTF-16 and tidies directory separators. On the way in,
 * wide_from_bytes cuts the bytes at separators and tries decode_utf8 on each part; a part that
 * passes goes through append_utf16, and one that fails is mapped byte by byte through kCp1252High.
 * utf8_from_wide goes the other way, joining surrogate pairs before it encodes. The remaining
 * functions work on bytes alone and share no state with the conversions.
 */
#include "base/paths.h"

#include <array>
#include <cstdint>

namespace lom {

namespace {

// Windows-1252 at 0x80 to 0x9F; the five codes it leaves open keep their own value, as the
// system's conversion does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The code points of `part` when it is well-formed UTF-8 (no overlong forms, no surrogates).
bool decode_utf8(std::string_view part, std::u32string& out) {
    // The caller reuses one buffer for all parts, so whatever an earlier or failed part left is
    // dropped here.
    out.clear();
    for (std::size_t i = 0; i < part.size();) {
        const auto b0 = static_cast<std::uint8_t>(part[i]);
        // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so they
        // get length 0, as does a stray continuation byte.
        std::size_t len = b0 < 0x80                  ? 1
                          : b0 >= 0xC2 && b0 <= 0xDF ? 2
                          : b0 >= 0xE0 && b0 <= 0xEF ? 3
                          : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                                     : 0;
        if (len == 0 || part.size() - i < len) return false;
        constexpr char32_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        char32_t cp = b0 & kLeadMask[len];
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<std::uint8_t>(part[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // The lead byte alone does not rule out every overlong form: E0 80 AF decodes to 0x2F,
        // below the 0x800 that three bytes must reach.
        if (cp < kSmallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out += cp;
        i += len;
    }
    return true;
}

// U+1F438 less 0x10000 is 0xF438; its top bits 0x3D give D83D and its low ten bits 0x38 give DC38.
void append_utf16(std::wstring& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<wchar_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (cp >> 10));
        out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    }
}

}  // namespace

std::wstring wide_from_bytes(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    std::u32string cps;
    while (true) {
        // Both separators are ASCII, and no byte of a multi-byte UTF-8 sequence is, so a cut never
        // splits a character.
        const std::size_t cut = bytes.find_first_of("/\\");
        const std::string_view part = bytes.substr(0, cut);
        if (decode_utf8(part, cps)) {
            for (char32_t cp : cps) append_utf16(out, cp);
        } else {
            for (char c : part) {
                // Where char is signed, 0xE9 would be negative and widen to the wrong character
                // without this cast.
                const auto u = static_cast<std::uint8_t>(c);
                out += static_cast<wchar_t>(u >= 0x80 && u <= 0x9F ? kCp1252High[u - 0x80] : u);
            }
        }
        if (cut == std::string_view::npos) break;
        out += static_cast<wchar_t>(bytes[cut]);
        bytes.remove_prefix(cut + 1);
    }
    return out;
}

std::string utf8_from_wide(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        // Units count as 16 bits even where wchar_t is wider, matching the pairs append_utf16
        // writes.
        char32_t cp = static_cast<char32_t>(wide[i]) & 0xFFFF;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size()) {
            const char32_t low = static_cast<char32_t>(wide[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A joined pair is at least 0x10000 by now, so only an unpaired half can match.
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string native_path(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '\\' || c == '/') c = kSep;
    }
    return out;
}

std::string with_trailing_sep(std::string path) {
    // Adding a separator to an empty path would turn it into the root.
    if (path.empty()) return path;
    // A path a user wrote may end with either separator; the kept form ends with this
    // platform's.
    if (path.back() == '/' || path.back() == '\\') path.pop_back();
    path += kSep;
    return path;
}

std::string last_component(std::string_view dir) {
    while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.remove_suffix(1);
    // A path made only of separators is empty by now, so nothing is found and the result is empty.
    std::size_t p = dir.find_last_of("/\\");
    std::string_view last = p == std::string_view::npos ? dir : dir.substr(p + 1);
    // A drive root such as "c:" has no name of its own.
    if (last.size() == 2 && last[1] == ':') return {};
    return std::string(last);
}

}  // namespace lom
