/*
 * Checks the replacement table in three ways: rows at fixed indices, whole texts run through the
 * full table, and the plain replacement routine by itself. The order of rows is checked as well,
 * since they are applied one after another and moving one can change the result. Results are
 * compared as UTF-8, so a failing case prints readably.
 */
#include "expansion/entities.h"

#include <gtest/gtest.h>

#include <string>

namespace lom {
namespace {

// Unicode text as UTF-8, so that failure messages are readable.
std::string utf8(std::u32string_view s) {
    std::string out;
    // One to three bytes per character reach up to U+FFFF, enough for the characters used here.
    // U+00E9 takes the middle branch and gives C3 A9; U+2014 takes the last and gives E2 80 94.
    for (char32_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u32string entities(std::u32string s) {
    apply_entities(s);
    return s;
}

TEST(EntityTable, HasItsRowsInOrder) {
    const auto table = entity_table();
    // Stops the test on a wrong size, because the indices up to 96 below would lie outside a
    // shorter span.
    ASSERT_EQ(table.size(), 97u);
    EXPECT_EQ(table[0].find, U"\u00A1");
    EXPECT_EQ(table[0].replace, U"&iexcl;");
    // Superscript one stands right after the degree sign.
    EXPECT_EQ(table[9].find, U"\u00B0");
    EXPECT_EQ(table[10].find, U"\u00B9");
    EXPECT_EQ(table[10].replace, U"&sup1;");
    EXPECT_EQ(table[11].find, U"\u00B2");
    EXPECT_EQ(table[81].find, U"\u00FF");
    EXPECT_EQ(table[81].replace, U"&yuml;");
    EXPECT_EQ(table[82].replace, U"&Scaron;");
    EXPECT_EQ(table[88].find, U"\u201D");
    EXPECT_EQ(table[88].replace, U"&rdquo;");
    for (std::size_t i = 0; i < 89; ++i) {
        EXPECT_EQ(table[i].find.size(), 1u) << "row " << i + 1;
        EXPECT_EQ(table[i].replace.front(), U'&') << "row " << i + 1;
        EXPECT_EQ(table[i].replace.back(), U';') << "row " << i + 1;
    }
    // The dash rows with blanks around them come before the bare dash, which brings its own
    // blanks. Were the bare row first, a dash between blanks would end up with two blanks on each
    // side.
    EXPECT_EQ(table[89].find, U" \u2014 ");
    EXPECT_EQ(table[92].find, U" - ");
    EXPECT_EQ(table[93].find, U"\u2014");
    EXPECT_EQ(table[96].find, U"`");
    EXPECT_EQ(table[96].replace, U"'");
}

TEST(EntityTable, Replaces) {
    struct Case {
        std::u32string in, out;
    };
    // In "a - - b" the first match takes the blank after the first dash, so the second dash has no
    // blank before it and stays.
    const Case cases[] = {
        {U"caf\u00E9", U"caf&eacute;"},
        {U"2 \u00D7 3", U"2 &times; 3"},
        {U"\u00C0 \u00FF \u00DF \u00C6", U"&Agrave; &yuml; &szlig; &AElig;"},
        {U"\u00A9 \u00AE \u00B0 \u00B9 \u00BD", U"&copy; &reg; &deg; &sup1; &frac12;"},
        {U"\u0160koda \u0161 \u0178", U"&Scaron;koda &scaron; &Yuml;"},
        {U"word - word", U"word &mdash; word"},
        {U"word -- word", U"word &mdash; word"},
        {U"word \u2014 word", U"word &mdash; word"},
        {U"word \u2013 word", U"word &mdash; word"},
        {U"word\u2014word", U"word &mdash; word"},
        {U"1990\u20131995", U"1990&ndash;1995"},
        {U"well\u2026", U"well..."},
        {U"`quoted'", U"'quoted'"},
        {U"\u201Chi\u201D \u2018x\u2019", U"&ldquo;hi&rdquo; &lsquo;x&rsquo;"},
        {U"say \"hi\"", U"say \"hi\""},
        {U"well-known", U"well-known"},
        {U"a - - b", U"a &mdash; - b"},
        // No rows for these: they pass unchanged.
        {U"\u00B1 \u00B7 \u00AB\u00BB \u00A6 \u00AA \u00AC \u00AD \u00AF \u00B4 \u00B5 \u00B8 "
         U"\u00FE \u00A0 & < >",
         U"\u00B1 \u00B7 \u00AB\u00BB \u00A6 \u00AA \u00AC \u00AD \u00AF \u00B4 \u00B5 \u00B8 "
         U"\u00FE \u00A0 & < >"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8(entities(c.in)), utf8(c.out)) << "input: " << utf8(c.in);
    }
}

TEST(EntityTable, ReplaceAllDoesNotRescan) {
    std::u32string s = U"aaaa";
    // The matches at 0 and 2 each give one "a"; looking at the inserted text again would shrink
    // the result to a single "a".
    replace_all(s, U"aa", U"a");
    EXPECT_EQ(utf8(s), "aa");
    s = U"abc";
    replace_all(s, U"", U"x");
    EXPECT_EQ(utf8(s), "abc");
}

}  // namespace
}  // namespace lom
