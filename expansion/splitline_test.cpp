#include "expansion/splitline.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace lom {
namespace {

/// The first match starting in [from, to) of the plain text, found the slow way.
std::size_t first_match(const std::string& text, std::string_view needle, std::size_t from,
                        std::size_t to) {
    for (std::size_t i = from; i < to && i + needle.size() <= text.size(); ++i) {
        if (equals_ci(std::string_view(text).substr(i, needle.size()), needle)) return i;
    }
    return SplitLine::npos;
}

// Random edits at random seams, each checked against the same edit of a plain string, with
// searches that start, end and match on either side of the seam and across it.
TEST(SplitLine, EditsAndSearchesAsOnePlainString) {
    const char* needles[] = {"a", "ab", "!!a", "Ba!", "!!ab[", "aaaa"};
    const char* texts[] = {"", "a", "b", "!", "ab", "A!!", "!!aB[", "ba", "xyz"};
    unsigned seed = 7;
    auto next = [&seed](std::size_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::size_t>((seed >> 16) % n);
    };
    SplitLine line;
    for (int round = 0; round < 300; ++round) {
        std::string plain;
        for (std::size_t i = next(40); i > 0; --i) plain += texts[next(std::size(texts))];
        line.assign(plain);
        for (int step = 0; step < 60; ++step) {
            const std::size_t pos = next(plain.size() + 1);
            line.move_seam(pos);
            ASSERT_EQ(line.seam(), pos);
            if (next(2) == 0) {
                // Long texts make the rest move to a bigger buffer now and then.
                std::string text = texts[next(std::size(texts))];
                if (next(8) == 0) text = std::string(300 + next(300), 'b') + text;
                const std::size_t n = std::min(next(6), plain.size() - pos);
                plain.replace(pos, n, text);
                line.replace(n, text);
            }
            ASSERT_EQ(std::string(line.before()) + std::string(line.rest()), plain);
            ASSERT_EQ(line.size(), plain.size());
            const std::string_view needle = needles[next(std::size(needles))];
            // Half of the searches start a few characters before the seam and end soon after.
            const bool near = next(2) == 0;
            const std::size_t from = near ? pos - std::min(pos, next(6)) : next(plain.size() + 2);
            const std::size_t to = from + (near ? next(8) : next(plain.size() + 2));
            EXPECT_EQ(line.find_ci(needle, from, to), first_match(plain, needle, from, to))
                << "text: " << plain << " seam: " << pos << " needle: " << needle
                << " from: " << from << " to: " << to;
        }
        std::string out = "stale";
        line.take(out);
        ASSERT_EQ(out, plain);
    }
}

}  // namespace
}  // namespace lom
