/*
 * Checks the byte-string helpers mostly by tables: each row holds an input and the exact bytes or
 * position wanted, and the failing input is printed with the failure. The line-splitting rules are
 * checked through split_lines, while LineReader is driven directly only for its counter and its
 * end state. find_text is measured against the standard library's own find instead of written-out
 * answers. The tests share no state, so they can run in any order.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace lom {
namespace {

// The encoding is judged from the whole name: in "\xc9T" the lead byte C9 has no continuation byte
// after it, so the name is not UTF-8 and is read as Windows-1252. Lowering there is no fixed
// offset: C9 becomes E9, but 8A becomes 9A and 9F becomes FF.
TEST(LowerCaseName, LowersCapitalsBeyondAsciiInTheNamesOwnEncoding) {
    struct Case {
        std::string_view name, want;
    } cases[] = {
        {"\xc3\x89T\xc3\x89.HTM", "\xc3\xa9t\xc3\xa9.htm"},  // UTF-8 ÉTÉ.HTM
        {"CAF\xc3\x89 MENU.TXT", "caf\xc3\xa9 menu.txt"},
        {"\xc9T\xc9.HTM", "\xe9t\xe9.htm"},  // Windows-1252
        {"CAF\xc9 MENU.TXT", "caf\xe9 menu.txt"},
        {"\x8a\x8c\x8e\x9f.GIF", "\x9a\x9c\x9e\xff.gif"},  // Š Œ Ž Ÿ, 1252's own capitals
        {"\xc5\xb8\xd0\x90.JPG", "\xc3\xbf\xd0\xb0.jpg"},  // UTF-8 Ÿ and Cyrillic А
        {"\xc3\x9f\xc3\x97.txt", "\xc3\x9f\xc3\x97.txt"},  // ß and × have no lower case
        {"\xd7\xdf.txt", "\xd7\xdf.txt"},
        {"already-lower.htm", "already-lower.htm"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(lower_case_name(c.name), c.want) << c.name;
}

// A result counts from the start of the text, not from `from`: starting at 1 in "@Title@TITLE"
// passes over the match at 0 and gives 6.
TEST(FindCi, FindsWithoutRegardToAsciiCase) {
    struct Case {
        std::string_view hay, needle;
        std::size_t from, want;
    } cases[] = {
        {"x @title y", "@TITLE", 0, 2},
        {"@Title@TITLE", "@TITLE", 1, 6},
        {"@TITL", "@TITLE", 0, std::string_view::npos},
        {"", "@A", 0, std::string_view::npos},
        {"aAa", "AA", 0, 0},
        {"<STYLE>", "<style>", 0, 0},
        {"\xC4@x", "@X", 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_ci(c.hay, c.needle, c.from), c.want) << c.hay << " / " << c.needle;
    }
}

// "aaa" gives "ba" because the first match uses up two letters and one is left. Where the new text
// contains the old, as in "x@@3" for "@@3", rescanning would never end. An empty search text
// changes nothing.
TEST(ReplaceAll, IsOnePassLeftToRightWithoutRescanning) {
    struct Case {
        std::string_view in, from, to, want;
        bool ci;
    } cases[] = {
        {"a<>b<>", "<>", "\r\n", "a\r\nb\r\n", false},
        {"aaa", "aa", "b", "ba", false},
        {"x@@3", "@@3", "x@@3", "xx@@3", false},
        {"@title @TITLE", "@TITLE", "T", "T T", true},
        {"  x   y", "  ", " ", " x  y", false},
        {"abc", "", "z", "abc", false},
    };
    for (const Case& c : cases) {
        std::string s(c.in);
        if (c.ci) {
            replace_all_ci(s, c.from, c.to);
        } else {
            replace_all(s, c.from, c.to);
        }
        EXPECT_EQ(s, c.want) << c.in;
    }
}

// CR LF is one line end but LF CR is two, hence the empty line in "a\n\rb". A break at the very
// end adds no empty line after it.
TEST(LineReader, EndsLinesAtCrLfCrOrLf) {
    struct Case {
        std::string_view text;
        std::vector<std::string> want;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"one line", {"one line"}},
        {"mixed\r\nends\nhere\rlast", {"mixed", "ends", "here", "last"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_lines(c.text), c.want) << testing::PrintToString(std::string(c.text));
    }
}

TEST(LineReader, EndsLinesAtEveryOffsetOfLongLines) {
    // Each break at every place of a line long enough for several sixteen-character steps.
    for (std::string_view brk : {"\r\n", "\r", "\n"}) {
        // With CR LF at 15, the pair straddles the first sixteen characters. The second part keeps
        // at least one character, so two lines are always due.
        for (std::size_t at = 0; at < 50; ++at) {
            const std::string first(at, '<');
            const std::string second(50 - at, 'x');
            const std::vector<std::string> want = {first, second};
            EXPECT_EQ(split_lines(first + std::string(brk) + second), want)
                << at << testing::PrintToString(std::string(brk));
        }
    }
}

TEST(FindText, FindsWhatFindFinds) {
    // The needle, a decoy that shares its first characters, or both, at every place of texts
    // of every length up to three sixteen-character steps.
    for (std::string_view needle : {"<kq", "<kqtab", "ab", "@@ENDOFFILE@@"}) {
        const std::string decoy(needle.substr(0, needle.size() - 1));
        for (std::size_t size = 0; size <= 50; ++size) {
            for (std::size_t at = 0; at <= size; ++at) {
                for (int form = 0; form < 3; ++form) {
                    std::string hay(size, '.');
                    // A text shorter than the decoy grows to hold all of it.
                    if (form != 0) hay.replace(0, std::min(decoy.size(), size), decoy, 0);
                    // A needle that would run past `size` is left out, so these texts also cover
                    // the search that finds nothing.
                    if (form != 1 && at + needle.size() <= size)
                        hay.replace(at, needle.size(), needle);
                    EXPECT_EQ(find_text(hay, needle), std::string_view(hay).find(needle))
                        << hay << " " << needle;
                }
            }
        }
    }
    EXPECT_EQ(find_text("abc", ""), 0u);
    EXPECT_EQ(find_text("abc", "c"), 2u);
    EXPECT_EQ(find_text("", "ab"), std::string_view::npos);
}

TEST(LineReader, CountsLines) {
    LineReader in("a\r\nb\nc");
    std::string line;
    ASSERT_TRUE(in.next(line));
    ASSERT_TRUE(in.next(line));
    EXPECT_EQ(in.line_number(), 2);
    EXPECT_FALSE(in.at_end());
    ASSERT_TRUE(in.next(line));
    EXPECT_EQ(line, "c");
    // The end shows as soon as the last line is read, before a call to next fails.
    EXPECT_TRUE(in.at_end());
    EXPECT_FALSE(in.next(line));
}

TEST(Text, TrimAndSplitAndCase) {
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(trim("\ta "), "\ta");
    EXPECT_EQ(split("a|b||c", '|'), (std::vector<std::string_view>{"a", "b", "", "c"}));
    // Unlike split_lines, an empty text gives one empty field.
    EXPECT_EQ(split("", '|'), (std::vector<std::string_view>{""}));
    EXPECT_TRUE(starts_with_ci("asp:<%", "ASP:"));
    EXPECT_FALSE(starts_with_ci("AS", "ASP:"));
    EXPECT_EQ(to_upper("a\xE4z"), "A\xE4Z");
    // Position 10 is index 9, the "x".
    EXPECT_EQ(from_pos("@TITLE = x", 10), "x");
    EXPECT_EQ(from_pos("@TITLE", 10), "");
}

}  // namespace
}  // namespace lom
