/*
 * Byte-string helpers: case folding, searching, replacing, trimming, splitting and reading by
 * line. Case-blind search and comparison fold single bytes, while lower_case_name goes through
 * code points, taking a name as UTF-8 or else as Windows-1252. The replace functions share one
 * template that is handed either the exact or the case-blind search. split_lines runs on
 * LineReader, which finds its line ends with find_line_break. Functions that return views point
 * into the caller's text, which must outlive them.
 */
#include "base/text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#include <wctype.h>
#endif

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lom {

std::string to_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

std::string to_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

namespace {

// Windows-1252 at 0x80 to 0x9F; the five codes it leaves open keep their own value.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

char32_t system_lower(char32_t c) {
    if (c < 0x80) return static_cast<char32_t>(ascii_lower(static_cast<char>(c)));
#ifdef _WIN32
    // The system's own table, the one its file names are compared with; one UTF-16 unit at a
    // time, which covers every letter with a lower case of its own.
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return c;
    const wchar_t in = static_cast<wchar_t>(c);
    wchar_t out = in;
    // The result is the number of units written, so a failure (0) leaves the letter as it was.
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, &in, 1, &out, 1, nullptr, nullptr,
                      0) != 1) {
        return c;
    }
    return static_cast<char32_t>(out);
#else
    // The C library's Unicode table, whatever locale the user runs in.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    // Without that locale only ASCII letters are lowered; the others come back unchanged.
    if (utf8 == static_cast<locale_t>(0)) return c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
#endif
}

/// The code points of valid UTF-8; false (and `out` partial) when the bytes are not.
bool decode_utf8(std::string_view s, std::u32string& out) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte announces, -1 for a byte that cannot
        // lead. For C3 A9, n is 1, the mask 0x3F >> 1 keeps 3 of the lead, and (3 << 6) | 0x29
        // gives 0xE9.
        int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (n < 0) return false;
        char32_t c = n == 0 ? b : static_cast<char32_t>(b & (0x3F >> n));
        for (int k = 1; k <= n; ++k) {
            if (i + static_cast<std::size_t>(k) >= s.size()) return false;
            const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) return false;
            c = (c << 6) | (t & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Refuses a code point spelled longer than needed (C0 80 decodes to 0, below the minimum
        // 0x80 for two bytes), one past the Unicode range, and surrogates.
        if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        out += c;
        i += static_cast<std::size_t>(n) + 1;
    }
    return true;
}

// Expects a code point of at most 0x10FFFF and does not check it. 0x20AC takes the three-byte
// branch and becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t from_cp1252(unsigned char b) {
    return b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : static_cast<char32_t>(b);
}

/// The Windows-1252 byte of a code point; false when it has none.
bool to_cp1252(char32_t c, unsigned char& b) {
    // Code points 0x80 to 0x9F are left to the table: 0x81 is found there as itself, but 0x80 is
    // not, since that byte stands for 0x20AC.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        b = static_cast<unsigned char>(c);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == c) {
            b = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

}  // namespace

// One malformed sequence makes the whole name Windows-1252, never a mix of both. A lone byte 8A is
// no UTF-8, so it is read as 0x0160, lowered to 0x0161 and written as 9A. In the UTF-8 case the
// result may differ in length from the name.
std::string lower_case_name(std::string_view name) {
    std::u32string points;
    std::string out;
    if (decode_utf8(name, points)) {
        for (char32_t c : points) append_utf8(out, system_lower(c));
        return out;
    }
    for (char ch : name) {
        const auto b = static_cast<unsigned char>(ch);
        unsigned char lower = b;
        // A capital whose lower case Windows-1252 cannot spell stays as it is.
        if (!to_cp1252(system_lower(from_cp1252(b)), lower)) lower = b;
        out += static_cast<char>(lower);
    }
    return out;
}

bool equals_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

std::size_t find_ci(std::string_view hay, std::string_view needle, std::size_t from) {
    // An empty needle is found at `from` itself, the end of the text included.
    if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
    if (hay.size() < needle.size()) return std::string_view::npos;
    const char lo = ascii_lower(needle[0]);
    const char up = ascii_upper(needle[0]);
    // The last place where a match can begin. The size check above keeps this unsigned subtraction
    // from wrapping.
    const std::size_t last = hay.size() - needle.size();
    std::size_t i = from;
    while (i <= last) {
        // memchr finds candidates fast; markers mostly start with punctuation, so one pass.
        const char* base = hay.data() + i;
        const std::size_t span = last - i + 1;
        const char* p = static_cast<const char*>(std::memchr(base, lo, span));
        if (lo != up) {
            const char* q = static_cast<const char*>(std::memchr(base, up, span));
            // The nearer of the two spellings must win, or an earlier match would be skipped. For
            // "xy" in "aXbxy" the capital at 1 is tried first and fails on 'b', then the search
            // goes on from 2 and returns 3.
            if (q != nullptr && (p == nullptr || q < p)) p = q;
        }
        if (p == nullptr) return std::string_view::npos;
        i = static_cast<std::size_t>(p - hay.data());
        // The second character is compared first to drop most false candidates cheaply. The size
        // test must precede it, because a needle of one character has no needle[1].
        if ((needle.size() == 1 || ascii_lower(hay[i + 1]) == ascii_lower(needle[1])) &&
            equals_ci(hay.substr(i + 1, needle.size() - 1), needle.substr(1))) {
            return i;
        }
        ++i;
    }
    return std::string_view::npos;
}

namespace {

// Builds the result in `out` and swaps it in; without a match both strings stay untouched and the
// answer is false. Inserted text is not searched again, so `to` may contain `from`. Matches do not
// overlap: "aa" to "b" turns "aaa" into "ba". Neither view may point into `out`, which is cleared
// before they are last read.
template <typename Find>
bool replace_with(std::string& s, std::string_view from, std::string_view to, Find find,
                  std::string& out) {
    // An empty `from` would match at `start` without moving it, and the loop would not end.
    if (from.empty()) return false;
    std::size_t pos = find(s, from, 0);
    if (pos == std::string::npos) return false;
    out.clear();
    std::size_t start = 0;
    while (pos != std::string::npos) {
        out.append(s, start, pos - start);
        out.append(to);
        start = pos + from.size();
        pos = find(s, from, start);
    }
    out.append(s, start, std::string::npos);
    s.swap(out);
    return true;
}

std::size_t find_exact(std::string_view h, std::string_view n, std::size_t f) {
    return h.find(n, f);
}

}  // namespace

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    replace_with(s, from, to, find_exact, out);
}

// After a replacement `scratch` holds the former text, so a caller passing the same string again
// reuses its memory.
bool replace_all(std::string& s, std::string_view from, std::string_view to, std::string& scratch) {
    return replace_with(s, from, to, find_exact, scratch);
}

void replace_all_ci(std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    replace_with(s, from, to, find_ci, out);
}

bool replace_all_ci(std::string& s, std::string_view from, std::string_view to,
                    std::string& scratch) {
    return replace_with(s, from, to, find_ci, scratch);
}

// Strips spaces only; tabs and line breaks stay.
std::string_view trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

// Gives at least one piece: an empty text yields one empty view, and "a,,b," split at commas
// yields "a", "", "b", "".
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, p - start));
        start = p + 1;
    }
}

// Quotes already inside the text are not escaped.
std::string quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

bool LineReader::next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = find_line_break(text_, pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size()) {
        // CR LF counts as one break, a lone CR or LF as one too. A break at the very end starts no
        // further line: "a\r\nb\r" gives "a" and "b", then false.
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
    }
    ++line_number_;
    return true;
}

bool LineReader::next(std::string& line) {
    std::string_view view;
    if (!next(view)) return false;
    line.assign(view);
    return true;
}

// Unlike split, an empty text gives no element at all.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> out;
    LineReader reader(text);
    std::string line;
    while (reader.next(line)) out.push_back(line);
    return out;
}

std::size_t find_text(std::string_view hay, std::string_view needle) {
    // The code below relies on a needle of at least two characters that fits in the text; the rest
    // goes to the plain search.
    if (needle.size() < 2 || hay.size() < needle.size()) return hay.find(needle);
    const char* const data = hay.data();
    // Where a match can still begin.
    const std::size_t last = hay.size() - needle.size();
    const auto matches = [&](std::size_t at) {
        return std::memcmp(data + at + 2, needle.data() + 2, needle.size() - 2) == 0;
    };
    std::size_t i = 0;
#ifdef __SSE2__
    // Places where the needle's first two characters stand, sixteen at a step.
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i second = _mm_set1_epi8(needle[1]);
    // The second load reads up to data[i + 16], which this bound keeps at or before last + 1,
    // still inside the text.
    for (; i + 16 <= last + 1; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
        // Bit k is set when the pair stands at i + k. Taking the lowest bit first and clearing it
        // with bits & (bits - 1) tries candidates from left to right, so the first match is
        // returned.
        for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(
                 _mm_and_si128(_mm_cmpeq_epi8(here, first), _mm_cmpeq_epi8(next, second))));
             bits != 0; bits &= bits - 1) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(bits));
            if (matches(at)) return at;
        }
    }
#endif
    // Takes the starts left over from the steps of sixteen, or all of them without SSE2.
    for (; i <= last; ++i) {
        if (data[i] == needle[0] && data[i + 1] == needle[1] && matches(i)) return i;
    }
    return std::string_view::npos;
}

std::size_t find_line_break(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    std::size_t i = from;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Only whole blocks of 16 inside the text are loaded; in a text of 20 bytes read from 0, the
    // loop below checks the last four.
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const auto bits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(here, cr), _mm_cmpeq_epi8(here, lf))));
        if (bits != 0) return i + static_cast<std::size_t>(std::countr_zero(bits));
    }
#endif
    for (; i < text.size(); ++i) {
        if (data[i] == '\r' || data[i] == '\n') return i;
    }
    return std::string_view::npos;
}

}  // namespace lom
