// Byte-string helpers shared by every subsystem: ASCII case folding, searching, replacing, lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lom {

constexpr char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);
/// A file name in lower case as the system lowers letters, accented and other non-ASCII
/// capitals too: read as UTF-8 when it is valid UTF-8, else as Windows-1252, and given back
/// in the same encoding ("CAFÉ.HTM" becomes "café.htm" in either).
std::string lower_case_name(std::string_view name);

bool equals_ci(std::string_view a, std::string_view b);
/// True when s begins with prefix, ASCII letters compared without case.
inline bool starts_with_ci(std::string_view s, std::string_view prefix) {
    // The first character rejects almost every line at once.
    return s.size() >= prefix.size() &&
           (prefix.empty() || ascii_upper(s[0]) == ascii_upper(prefix[0])) &&
           equals_ci(s.substr(0, prefix.size()), prefix);
}
/// Position of the first match at or after `from`, ASCII letters without case; npos if none.
std::size_t find_ci(std::string_view hay, std::string_view needle, std::size_t from = 0);
inline bool contains_ci(std::string_view hay, std::string_view needle) {
    return find_ci(hay, needle) != std::string_view::npos;
}
/// As hay.find(needle), sixteen characters at a step: a page list's lines are looked through
/// by the tens of thousands, and most hold the needle's first character several times.
std::size_t find_text(std::string_view hay, std::string_view needle);
inline bool contains(std::string_view hay, std::string_view needle) {
    return find_text(hay, needle) != std::string_view::npos;
}
/// Position of the first CR or LF at or after `from`; npos if none.
std::size_t find_line_break(std::string_view text, std::size_t from = 0);

/// Replaces every non-overlapping occurrence, left to right, without rescanning inserted text.
void replace_all(std::string& s, std::string_view from, std::string_view to);
/// The same, building the result in `scratch` (whose buffer is then reused by the caller);
/// false when there was nothing to replace.
bool replace_all(std::string& s, std::string_view from, std::string_view to, std::string& scratch);
/// The same with ASCII letters compared without case.
void replace_all_ci(std::string& s, std::string_view from, std::string_view to);
/// The same, building the result in `scratch` (whose buffer is then reused by the caller);
/// false when there was nothing to replace.
bool replace_all_ci(std::string& s, std::string_view from, std::string_view to,
                    std::string& scratch);

/// Drops leading and trailing blanks (spaces only, not tabs).
std::string_view trim(std::string_view s);

/// The text from 1-based character position `pos` on (empty when past the end).
inline std::string_view from_pos(std::string_view s, std::size_t pos) {
    return pos - 1 < s.size() ? s.substr(pos - 1) : std::string_view();
}

std::vector<std::string_view> split(std::string_view s, char sep);

/// The text between double quotes.
std::string quoted(std::string_view s);

constexpr std::string_view kCrLf = "\r\n";

/// Reads lines from a text held in memory; a line ends at CR LF, CR or LF.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}
    /// Reads the next line into `line`; false at the end of the text.
    bool next(std::string& line);
    /// The same as a view of the text, which must outlive it.
    bool next(std::string_view& line);
    /// Number of the line last read (1-based).
    int line_number() const { return line_number_; }
    bool at_end() const { return pos_ >= text_.size(); }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_number_ = 0;
};

/// Splits a text into lines by the same rules as LineReader.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace lom
