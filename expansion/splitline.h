// The current line held in two pieces while a loop expands its calls one after the other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lom {

/// A line split at a seam: the text before it is only appended to, the text after it keeps
/// room in front for what a call puts in its place. Replacing the call just after the seam
/// and moving the seam forward cost the characters they touch, so a loop that works from the
/// line's start to its end costs time linear in the line's length. Positions count from the
/// start of the whole line.
class SplitLine {
  public:
    static constexpr std::size_t npos = std::string::npos;

    /// Copies the line in, with the seam at its start.
    void assign(std::string_view line);
    /// Moves the whole line into `line`, whose old buffer is kept for the next line.
    void take(std::string& line);

    std::size_t size() const { return done_.size() + rest_.size() - front_; }
    std::size_t seam() const { return done_.size(); }
    /// The text before the seam, and the text from the seam on; both are valid until the
    /// next change.
    std::string_view before() const { return done_; }
    std::string_view rest() const { return std::string_view(rest_).substr(front_); }

    /// Moves the seam to `pos`, at most the size.
    void move_seam(std::size_t pos);
    /// Replaces the first `n` characters after the seam by `text`, which must not point into
    /// this line; the seam stays in front of it.
    void replace(std::size_t n, std::string_view text);
    void clear();

    /// The first match of `needle` (ASCII letters without case) that starts at or after `from`
    /// and before `to`; npos when there is none.
    std::size_t find_ci(std::string_view needle, std::size_t from, std::size_t to = npos) const;

  private:
    /// Makes room for at least `n` more characters in front of the rest.
    void make_room(std::size_t n);

    std::string done_;
    /// The rest is rest_[front_, end).
    std::string rest_;
    std::size_t front_ = 0;
    /// The buffer the rest moves into when it needs more room in front.
    std::string spare_;
};

}  // namespace lom
