/*
 * Checks each converter against tables of inputs and complete expected outputs, so line ends and
 * blanks count too. The tables hold UTF-8; u32 decodes an input for the converter and u8 encodes
 * the result for comparison, which means a fault in those conversions would show up here as well.
 * Inputs reach the converters without line-end normalising, so the tables spell out their own CR
 * LF pairs. Where messages matter, each case has a fresh reporter and the whole message list is
 * compared.
 */
#include "converters/snippets.h"

#include <gtest/gtest.h>

#include <string>

#include "base/reporter.h"
#include "converters/unicodetext.h"

namespace lom {
namespace {

// Both are UTF-8. In the table of bad first lines `out` holds the expected message instead of a
// result.
struct Case {
    std::string in, out;
};

std::string u8(const std::u32string& s) { return encode_utf8(s); }
// decode_text reads malformed UTF-8 as Windows-1252 and drops a leading byte order mark, so the
// inputs in the tables must be well-formed.
std::u32string u32(const std::string& s) { return decode_text(s); }

// Covers the edges of the split: empty text is one field with an empty name, a break inside the
// row stays in its field, and any number of breaks at the end vanish.
TEST(Rsdo, WritesOneAssignmentPerField) {
    const Case cases[] = {
        {"name\temail\tcity",
         "name=rs(\"name\")\r\n email=rs(\"email\")\r\n city=rs(\"city\")\r\n"},
        {"one", "one=rs(\"one\")\r\n"},
        {"", "=rs(\"\")\r\n"},
        // Line breaks do not cut: they stay inside their field.
        {"a\r\nb\tc", "a\r\nb=rs(\"a\r\nb\")\r\n c=rs(\"c\")\r\n"},
        // A copied row ends with a line break, which names no field.
        {"a\tb\r\n", "a=rs(\"a\")\r\n b=rs(\"b\")\r\n"},
        {"a\tb\r\n\r\n", "a=rs(\"a\")\r\n b=rs(\"b\")\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(u8(rsdo(u32(c.in))), c.out) << "input: " << c.in;
}

TEST(Jsdo, WritesEveryNonEmptyLine) {
    // Stands before the lines in every result, and alone when the input is empty.
    const std::string head =
        "<script src=\"_player.js\"></script>\r\n\r\n"
        "<!---- write the following to _player.js ----->\r\n";
    // The apostrophe must come out with a backslash, as it would otherwise close the script
    // string. Neither a final line end nor a run of empty lines may produce an empty write.
    const Case cases[] = {
        {"it's here\r\nline2\r\n",
         head + "document.write('it\\'s here');\r\ndocument.write('line2');\r\n"},
        {"a\r\n\r\n\r\nb", head + "document.write('a');\r\ndocument.write('b');\r\n"},
        {"", head},
        {"caf\u00E9", head + "document.write('caf\u00E9');\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(u8(jsdo(u32(c.in))), c.out) << "input: " << c.in;
}

// The block around `names`, with the address the tests pass as recipient; change both together.
std::string form_block(const std::string& names) {
    return "@FORMREAD:" + names +
           "\r\n<%if imempty=\"yes\" then%>\r\n"
           "<h3>Oops! The form was empty. Use your back button.</h3>\r\n"
           "<% else %>\r\n"
           "@SENDEMAIL:Subject|email|forms@example.org|messageout\r\n"
           "<% end if %>";
}

// NAME= is found in any mix of cases. A repeated field appears once, at its first place, and text
// without fields still gives a whole block.
TEST(Getnamesdo, CollectsFieldNames) {
    const Case cases[] = {
        {"<input name=\"first\"><input NAME=\"last\">\r\n<input name=\"first\">",
         form_block("first|last")},
        {"<INPUT Name=\"a_b2\" type=text><select nAmE=\"c\">", form_block("a_b2|c")},
        {"no fields here", form_block("")},
    };
    for (const Case& c : cases) {
        CollectingReporter reporter;
        // The decoded input is a temporary that is gone after this statement. The result can be
        // read later because it owns its text rather than pointing into the input.
        const auto got = getnamesdo(u32(c.in), U"forms@example.org", reporter);
        // Ends the test here on an empty result, since the next line reads through it.
        ASSERT_TRUE(got) << "input: " << c.in;
        EXPECT_EQ(u8(*got), c.out) << "input: " << c.in;
        EXPECT_TRUE(reporter.messages.empty()) << "input: " << c.in;
    }
}

// A bad name costs only itself: the other names are still collected and a result is returned. In
// the third case the single quote is skipped as if it were the opening quote, and the name runs to
// the next double quote, giving "x' and later a ".
TEST(Getnamesdo, NamesThatAreNoPlainNamesAreLeftOut) {
    const struct {
        std::string in, out, name;
    } cases[] = {
        {"<input name=\"x%><%Execute(1)%>\"><input name=\"ok\">", form_block("ok"),
         "x%><%Execute(1)%>"},
        {"<INPUT Name=\"a b\"><i name=\"a b\"><select nAmE=\"c\">", form_block("c"), "a b"},
        {"name='x' and later a \"", form_block(""), "x' and later a "},
        {"<input name=\"2nd\">", form_block(""), "2nd"},
        {"<input name=\"caf\u00E9\">", form_block(""), "caf\u00E9"},
    };
    for (const auto& c : cases) {
        CollectingReporter reporter;
        const auto got = getnamesdo(u32(c.in), U"forms@example.org", reporter);
        ASSERT_TRUE(got) << "input: " << c.in;
        EXPECT_EQ(u8(*got), c.out) << "input: " << c.in;
        // Comparing with a list of exactly one message also proves that "a b", which occurs twice,
        // is reported once.
        EXPECT_EQ(reporter.messages,
                  std::vector<std::string>{"The form field name " + c.name +
                                           " is not a plain name; it is left out"})
            << "input: " << c.in;
    }
}

// One unclosed field refuses the whole text, even though "first" was already collected. With
// "name=" nothing follows the equals sign, so skipping the opening quote must stop at the end of
// the text.
TEST(Getnamesdo, ReportsAFieldWithoutClosingQuote) {
    for (const std::string in : {"<input name=\"first\"><input name=\"open>", "name=", "name=\""}) {
        CollectingReporter reporter;
        EXPECT_FALSE(getnamesdo(u32(in), U"forms@example.org", reporter)) << "input: " << in;
        EXPECT_EQ(reporter.messages,
                  std::vector<std::string>{"A NAME= field has no closing double quote"})
            << "input: " << in;
    }
}

TEST(Cleanquotesdo, CleansQuotesAndLists) {
    struct QuoteCase {
        bool keep;
        std::string in, out;
    };
    // Inputs that end in a line end come out with two, as the converter adds its own; empty input
    // gives just that one. The last two cases mark the limits of the bullet rule: a tab with
    // nothing before it is kept, while "x" and a tab make an empty item.
    const QuoteCase cases[] = {
        {false, "\u00B7\tItem", "<li>Item\r\n"},
        {false, "\u00B7\t<p>Item</p>\r\n\u00B7\tNext", "<li>Item\r\n<li>Next\r\n"},
        {false, "\u201Cquoted\u201D and \u2018single\u2019",
         "&ldquo;quoted&rdquo; and &lsquo;single&rsquo;\r\n"},
        {true, "\u201Cquoted\u201D and \u2018single\u2019", "\"quoted\" and 'single'\r\n"},
        {false, "<li>kept</p>", "<li>kept\r\n"},
        {false, "<p>para</p>", "<p>para</p>\r\n"},
        {false, "a    b \u2014 c\r\n", "a b &mdash; c\r\n\r\n"},
        {false, "", "\r\n"},
        {false, "\t", "\t\r\n"},
        {false, "x\t", "<li>\r\n"},
    };
    for (const QuoteCase& c : cases) {
        EXPECT_EQ(u8(cleanquotesdo(u32(c.in), c.keep)), c.out)
            << "input: " << c.in << ", keep: " << c.keep;
    }
}

// The mark switches between 1 and 2, and a 3 also becomes 1. The body text of the first case must
// not appear in the page entry.
TEST(Newsgrabberdo, WritesAPageEntry) {
    const Case cases[] = {
        {"!!1|0305story|Big Story|more\r\nbody text",
         "@file = 0305story\r\n@title = Big Story\r\n!!2|0305story|Big Story|more\r\n"
         "++txt\\0305story.txt\r\n\r\n@@EOY\r\n\r\n"},
        {"!!2|a|b", "@file = a\r\n@title = b\r\n!!1|a|b\r\n++txt\\a.txt\r\n\r\n@@EOY\r\n\r\n"},
        {"!!3|a|b", "@file = a\r\n@title = b\r\n!!1|a|b\r\n++txt\\a.txt\r\n\r\n@@EOY\r\n\r\n"},
    };
    for (const Case& c : cases) {
        CollectingReporter reporter;
        const auto got = newsgrabberdo(u32(c.in), reporter);
        ASSERT_TRUE(got) << "input: " << c.in;
        EXPECT_EQ(u8(*got), c.out) << "input: " << c.in;
        EXPECT_TRUE(reporter.messages.empty());
    }
}

// Only the first line counts. An empty one hides a good second line, and in the last case the line
// end comes before the pipes, leaving a single field.
TEST(Newsgrabberdo, ReportsABadFirstLine) {
    const Case cases[] = {
        {"1|a|b", "First line doesn't start '!!'"},
        {"", "First line doesn't start '!!'"},
        {"\r\n!!1|a|b", "First line doesn't start '!!'"},
        {"!!1|a", "First line has fewer than three fields separated by '|'"},
        {"!!1\r\n|a|b", "First line has fewer than three fields separated by '|'"},
    };
    for (const Case& c : cases) {
        CollectingReporter reporter;
        EXPECT_FALSE(newsgrabberdo(u32(c.in), reporter)) << "input: " << c.in;
        EXPECT_EQ(reporter.messages, std::vector<std::string>{c.out}) << "input: " << c.in;
    }
}

// In "  x  y\t\tz  " the edges are trimmed, the double blank shrinks to one and the two tabs stay
// two pipes, so the empty cell between them survives. Empty text still gives one row.
TEST(Tabtopipedo, WritesSnippetCalls) {
    struct PipeCase {
        std::u32string prefix;
        std::string in, out;
    };
    const PipeCase cases[] = {
        {U"!!1", "a\tb \tc\r\nd\t e\r\n",
         "<table width=\"100%\">\r\n!!1[a|b|c]\r\n!!1[d|e]\r\n!!1[]\r\n</table>"},
        {U"!!1", "", "<table width=\"100%\">\r\n!!1[]\r\n</table>"},
        {U"!!4", "  x  y\t\tz  ", "<table width=\"100%\">\r\n!!4[x y||z]\r\n</table>"},
        {U"!!2", "one\r\ntwo", "<table width=\"100%\">\r\n!!2[one]\r\n!!2[two]\r\n</table>"},
    };
    for (const PipeCase& c : cases) {
        EXPECT_EQ(u8(tabtopipedo(u32(c.in), c.prefix)), c.out) << "input: " << c.in;
    }
}

// A line of just "<p>" becomes an empty paragraph. "<p >" isn't matched because its last three
// characters are "p >", and the last line is left alone even when it ends in the tag.
TEST(Wrapparagraphs, WrapsLinesEndingInP) {
    const Case cases[] = {
        {"Hello<p>\r\nWorld<P>\r\nlast<p>", "<p>Hello</p>\r\n<p>World</p>\r\nlast<p>"},
        {"a<p>\r\n", "<p>a</p>\r\n"},
        {"<p>\r\nplain\r\n", "<p></p>\r\nplain\r\n"},
        {"a<p >\r\nb</p>\r\n", "a<p >\r\nb</p>\r\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u8(wrapparagraphs(u32(c.in))), c.out) << "input: " << c.in;
    }
}

}  // namespace
}  // namespace lom
