#include "expansion/splitline.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"

namespace lom {

namespace {

/// Room kept in front of the rest beyond what a change needs, so that most calls that put in
/// more than they take fit without moving the rest.
constexpr std::size_t kMinRoom = 256;

}  // namespace

void SplitLine::assign(std::string_view line) {
    done_.clear();
    front_ = std::max(line.size(), kMinRoom);
    rest_.resize(front_ + line.size());
    std::memcpy(rest_.data() + front_, line.data(), line.size());
}

void SplitLine::take(std::string& line) {
    done_.append(rest());
    line.swap(done_);
    done_.clear();
    rest_.resize(front_);
}

void SplitLine::make_room(std::size_t n) {
    // As much room again as the rest is long: the rest moves only when the line has grown by
    // that much, so the moves cost no more than the growth.
    const std::size_t len = rest_.size() - front_;
    const std::size_t room = n + std::max(len, kMinRoom);
    spare_.resize(room + len);
    std::memcpy(spare_.data() + room, rest_.data() + front_, len);
    rest_.swap(spare_);
    front_ = room;
}

void SplitLine::move_seam(std::size_t pos) {
    const std::size_t seam = done_.size();
    if (pos >= seam) {
        const std::size_t n = std::min(pos - seam, rest_.size() - front_);
        done_.append(rest_, front_, n);
        front_ += n;
        return;
    }
    const std::size_t n = seam - pos;
    if (front_ < n) make_room(n);
    front_ -= n;
    std::memcpy(rest_.data() + front_, done_.data() + pos, n);
    done_.resize(pos);
}

void SplitLine::replace(std::size_t n, std::string_view text) {
    front_ += std::min(n, rest_.size() - front_);
    if (front_ < text.size()) make_room(text.size());
    front_ -= text.size();
    std::memcpy(rest_.data() + front_, text.data(), text.size());
}

void SplitLine::clear() {
    done_.clear();
    front_ = rest_.size();
}

std::size_t SplitLine::find_ci(std::string_view needle, std::size_t from, std::size_t to) const {
    const std::size_t len = needle.size();
    const std::size_t seam = done_.size();
    const std::string_view rest = this->rest();
    if (len == 0) return npos;
    to = std::min(to, size());
    if (from >= to || size() - from < len) return npos;
    // A match before the seam.
    if (from + len <= seam) {
        const std::string_view hay =
            std::string_view(done_).substr(0, std::min(seam, to + len - 1));
        const std::size_t q = lom::find_ci(hay, needle, from);
        if (q != npos) return q;
    }
    // A match across the seam: its first characters before it, the others after it.
    for (std::size_t i = std::max(from, seam >= len - 1 ? seam - len + 1 : 0); i < seam && i < to;
         ++i) {
        const std::size_t left = seam - i;
        if (len - left <= rest.size() &&
            equals_ci(std::string_view(done_).substr(i), needle.substr(0, left)) &&
            equals_ci(rest.substr(0, len - left), needle.substr(left))) {
            return i;
        }
    }
    // A match after the seam.
    const std::size_t start = std::max(from, seam) - seam;
    if (seam + start >= to) return npos;
    const std::size_t q = lom::find_ci(rest.substr(0, to - seam + len - 1), needle, start);
    return q != npos && seam + q < to ? seam + q : npos;
}

}  // namespace lom
