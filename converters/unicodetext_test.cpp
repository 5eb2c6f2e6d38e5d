/*
 * Checks the text helpers by feeding them small literals and comparing whole results. Bytes are
 * written as hex or octal escapes and the expected characters beyond ASCII as escapes too, so the
 * outcome does not hang on the encoding of this source. The table loops stream their input into
 * the assertion, which tells a failing row from its neighbours.
 */
#include "converters/unicodetext.h"

#include <gtest/gtest.h>

#include <string>

namespace lom {
namespace {

TEST(DecodeText, TakesValidUtf8AsUtf8) {
    EXPECT_EQ(decode_text("caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xF0\x9F\x98\x80"),
              U"caf\u00E9 \u201Cq\u201D \U0001F600");
    EXPECT_EQ(decode_text("\xEF\xBB\xBFplain"), U"plain");
    EXPECT_EQ(decode_text(""), U"");
}

TEST(DecodeText, FallsBackToWindows1252) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // The bytes 81, 8D, 8F, 90 and 9D have no character in Windows-1252; they come out as the code
    // points of the same number.
    const Case cases[] = {
        {"caf\xE9", U"caf\u00E9"},
        {"\x93quoted\x94 \x91s\x92", U"\u201Cquoted\u201D \u2018s\u2019"},
        {"a\227b\226c\205", U"a\u2014b\u2013c\u2026"},  // octal ends after 3 digits
        {"\x80\x8A\x9A\x9F\x8C\x9C\x8E\x9E\x99\x95",
         U"\u20AC\u0160\u0161\u0178\u0152\u0153"
         U"\u017D\u017E\u2122\u2022"},
        {"\x81\x8D\x8F\x90\x9D", U"\u0081\u008D\u008F\u0090\u009D"},
        // One bad sequence makes the whole text Windows-1252, valid-looking pairs included.
        {"\xC3\xA9 \xE9", U"\u00C3\u00A9 \u00E9"},
        {"\xC0\xAF", U"\u00C0\u00AF"},                      // overlong slash
        {"\xED\xA0\x80", U"\u00ED\u00A0\u20AC"},            // surrogate
        {"\xF4\x90\x80\x80", U"\u00F4\u0090\u20AC\u20AC"},  // beyond U+10FFFF
        {"\xE2\x80", U"\u00E2\u20AC"},                      // cut short
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(is_utf8(c.in)) << "input: " << c.in;
        EXPECT_EQ(decode_text(c.in), c.out) << "input: " << c.in;
    }
}

TEST(CrlfLineEnds, MakesEveryLineEndCrLf) {
    struct Case {
        std::u32string in, out;
    };
    // "\r\r\n\n" is a lone CR, a pair and a lone LF, hence three line ends, not four.
    const Case cases[] = {
        {U"a\r\nb", U"a\r\nb"},     {U"a\nb\n", U"a\r\nb\r\n"},     {U"a\rb\r", U"a\r\nb\r\n"},
        {U"a\n\rb", U"a\r\n\r\nb"}, {U"\r\r\n\n", U"\r\n\r\n\r\n"}, {U"", U""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encode_utf8(crlf_line_ends(c.in)), encode_utf8(c.out))
            << "input: " << encode_utf8(c.in);
    }
}

TEST(EncodeUtf8, RoundTrips) {
    const std::string text = "a\xC2\xA0\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80\r\n";
    EXPECT_EQ(encode_utf8(decode_text(text)), text);
    // A surrogate and a value beyond U+10FFFF have no UTF-8 form; both become U+FFFD, EF BF BD.
    EXPECT_EQ(encode_utf8(U"\xD800 \x110000"), "\xEF\xBF\xBD \xEF\xBF\xBD");
}

TEST(SplitAt, KeepsEmptyPieces) {
    const auto pieces = split_at(U"\r\na\r\n\r\n", U"\r\n");
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0], U"");
    EXPECT_EQ(pieces[1], U"a");
    EXPECT_EQ(pieces[2], U"");
    EXPECT_EQ(pieces[3], U"");
    EXPECT_EQ(split_at(U"", U"\t").size(), 1u);
}

TEST(TrimBlanks, DropsBlanksOnly) {
    EXPECT_EQ(trim_blanks(U"  a b  "), U"a b");
    // The outer tabs stop the trimming, so the blanks inside them stay.
    EXPECT_EQ(trim_blanks(U"\t a \t"), U"\t a \t");
    EXPECT_EQ(trim_blanks(U"   "), U"");
}

}  // namespace
}  // namespace lom
