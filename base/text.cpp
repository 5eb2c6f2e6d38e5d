/*
 * Searches, replaces and splits text byte by byte, folding only ASCII letters, so bytes above 127
 * compare exactly and pass through unchanged. Both families of replacement share one loop that
 * differs only in the search function handed to it. Trimming and splitting return views into the
 * caller's text, which must outlive them. Line reading keeps a position and a remembered LF
 * between calls, and splitting into lines is built on it.
 */
#include "base/text.h"

#include <cstring>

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

bool equals_ci(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

std::size_t find_ci(std::string_view hay, std::string_view needle, std::size_t from) {
    // An empty needle matches at `from` itself, the end of the text included.
    if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
    if (hay.size() < needle.size()) return std::string_view::npos;
    const char lo = ascii_lower(needle[0]);
    const char up = ascii_upper(needle[0]);
    // The last position where the needle still fits; the size check above keeps this unsigned
    // subtraction from wrapping. A `from` beyond it skips the loop and gives npos.
    const std::size_t last = hay.size() - needle.size();
    std::size_t i = from;
    while (i <= last) {
        // memchr finds candidates fast; markers mostly start with punctuation, so one pass.
        const char* base = hay.data() + i;
        const std::size_t span = last - i + 1;
        const char* p = static_cast<const char*>(std::memchr(base, lo, span));
        if (lo != up) {
            const char* q = static_cast<const char*>(std::memchr(base, up, span));
            // The earlier of the two candidates must win, or a match would be passed over: for
            // "AA" in "aAa" the lower-case hit at 0 beats the upper-case one at 1.
            if (q != nullptr && (p == nullptr || q < p)) p = q;
        }
        if (p == nullptr) return std::string_view::npos;
        i = static_cast<std::size_t>(p - hay.data());
        if ((needle.size() == 1 || ascii_lower(hay[i + 1]) == ascii_lower(needle[1])) &&
            equals_ci(hay.substr(i + 1, needle.size() - 1), needle.substr(1))) {
            return i;
        }
        ++i;
    }
    return std::string_view::npos;
}

namespace {

template <typename Find>
bool replace_with(std::string& s, std::string_view from, std::string_view to, Find find,
                  std::string& out) {
    // An empty pattern would be found at `start` again and again without moving on, so the loop
    // would never end.
    if (from.empty()) return false;
    std::size_t pos = find(s, from, 0);
    if (pos == std::string::npos) return false;
    // Cleared only once a match is known, so a false return leaves both strings as they were.
    // `from` and `to` must not view `out`, since they are still read after this.
    out.clear();
    std::size_t start = 0;
    while (pos != std::string::npos) {
        out.append(s, start, pos - start);
        out.append(to);
        // The search resumes in the source behind the match, so inserted text is never looked at.
        start = pos + from.size();
        pos = find(s, from, start);
    }
    out.append(s, start, std::string::npos);
    // The old text's buffer ends up in `out`, ready for the caller's next replacement.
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

std::string_view trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

// Gives one part more than there are separators: empty text yields one empty part, and a trailing
// separator an empty last one.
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
    // Search again only when the remembered LF lies behind the position; after a lone CR it is
    // still ahead and stays valid.
    if (!lf_known_ || (next_lf_ != std::string_view::npos && next_lf_ < pos_)) {
        next_lf_ = text_.find('\n', pos_);
        lf_known_ = true;
    }
    // Looking for a CR only up to the next LF keeps the scan within the current line when lines
    // end in LF.
    const std::size_t limit = next_lf_ == std::string_view::npos ? text_.size() : next_lf_;
    const char* base = text_.data() + pos_;
    const void* cr = std::memchr(base, '\r', limit - pos_);
    const std::size_t end =
        cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text_.data())
                      : limit;
    line = text_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size()) {
        // CR LF counts as one ending, so both bytes are skipped; LF CR is two endings, with an
        // empty line between.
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

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> out;
    LineReader reader(text);
    std::string line;
    while (reader.next(line)) out.push_back(line);
    return out;
}

}  // namespace lom
