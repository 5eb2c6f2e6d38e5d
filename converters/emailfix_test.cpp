/*
 * Checks both steps of the conversion against tables of input and exact output. One table runs
 * emailfixit with different boxes ticked, mostly on the same short poem, so the joining rules can
 * be compared side by side. The other feeds emailclean alone, to show what the clean-up does
 * without the paragraphs around it.
 */
#include "converters/emailfix.h"

#include <gtest/gtest.h>

#include <string>

#include "converters/unicodetext.h"

namespace lom {
namespace {

// The texts are UTF-8; the loop decodes the input and encodes the result. decode_text is used
// here, so the inputs are written with the CR LF pairs that emailfixit expects.
struct Case {
    const char* name;
    EmailFixOptions options;
    std::string in, out;
};

constexpr EmailFixOptions kParagraphs{};
constexpr EmailFixOptions kLinks{.links_list = true};
constexpr EmailFixOptions kSingle{.single_spaced = true};
constexpr EmailFixOptions kBrP{.poetry_br_p = true};
constexpr EmailFixOptions kBrBr{.poetry_br_br = true};
constexpr EmailFixOptions kBothPoetry{.poetry_br_p = true, .poetry_br_br = true};
// The links box is left out, because it does not compete with the others: it decides about the
// outer paragraph, not about how lines are joined.
constexpr EmailFixOptions kAll{.single_spaced = true, .poetry_br_p = true, .poetry_br_br = true};

// Short, yet it reaches each branch of the poetry mode: a first line, a line after a line, an
// empty line and a line after an empty one.
const std::string kPoem = "First line\r\nsecond line\r\n\r\nNew para";

TEST(Emailfixit, Converts) {
    // The expected texts mix <P> and <p> because the pass writes breaks in upper case and the
    // outer paragraph in lower case. In the case "poem starting with an empty line" that line
    // closes the outer paragraph at once, which leaves an empty one in front.
    const Case cases[] = {
        {"paragraphs", kParagraphs, kPoem, "<p> First line second line</P>\r\n<P>New para</p>\r\n"},
        {"single spaced", kSingle, kPoem,
         "<p><p>First line</p>\r\n<p>second line</p>\r\n<p>New para</p>\r\n</p>\r\n"},
        {"br & p", kBrP, kPoem, "<p>First line<br>second line</p>\r\n<p>New para</p>\r\n"},
        {"br & br-br", kBrBr, kPoem, "<p>First line<br>second line<br><br>New para</p>\r\n"},
        {"links list", kLinks, kPoem, "First line second line</P>\r\n<P>New para\r\n"},
        {"both poetry boxes", kBothPoetry, kPoem,
         "<p>First line<br>second line</p>\r\n<p>New para</p>\r\n"},
        {"single spaced wins", kAll, kPoem,
         "<p><p>First line</p>\r\n<p>second line</p>\r\n<p>New para</p>\r\n</p>\r\n"},
        {"bullets", kLinks, "\u00B7\tItem one\r\n\u00B7\tItem two",
         "<li>Item one <li>Item two\r\n"},
        {"empty", kParagraphs, "", "<p></P>\r\n<P></p>\r\n"},
        {"several empty lines, paragraphs", kParagraphs, "a\r\n\r\n\r\n\r\nb",
         "<p> a</P>\r\n<P>b</p>\r\n"},
        {"several empty lines, br-br", kBrBr, "a\r\n\r\n\r\n\r\nb", "<p>a<br><br>b</p>\r\n"},
        {"several empty lines, br & p", kBrP, "a\r\n\r\n\r\nb\r\nc",
         "<p>a</p>\r\n<p>b<br>c</p>\r\n"},
        {"poem starting with an empty line", kBrP, "\r\na\r\nb", "<p></p>\r\n<p>a<br>b</p>\r\n"},
        {"blanks trimmed, tabs kept", kSingle, "  a\tb  \r\n   ", "<p><p>a b</p>\r\n</p>\r\n"},
        {"curly quotes and dashes", kParagraphs,
         "\u201CYes\u201D \u2014 it\u2019s 1990\u20131995 - so\u2026",
         "<p> &ldquo;Yes&rdquo; &mdash; it&rsquo;s 1990&ndash;1995 &mdash; so...</p>\r\n"},
        {"accents", kLinks, "caf\u00E9 cr\u00E8me", "caf&eacute; cr&egrave;me\r\n"},
        {"trailing line end", kParagraphs, "one\r\ntwo\r\n", "<p> one two</P>\r\n<P></p>\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encode_utf8(emailfixit(decode_text(c.in), c.options)), c.out)
            << c.name << ", input: " << c.in;
    }
}

TEST(Emailclean, Cleans) {
    struct CleanCase {
        std::string in, out;
    };
    // The third and fourth rows differ just in the case of the tag: blanks beside <P> go, blanks
    // beside <p> stay. The last row holds characters that the entity step leaves as they are.
    const CleanCase cases[] = {
        {"\u00B7\tItem", "<li>Item"},
        {"a\t\tb", "a b"},
        {"<P> x </P> y", "<P>x</P>y"},
        {"<p> x </p> y", "<p> x </p> y"},
        {"a     b", "a b"},
        {"a \r\n b \r\n", "a\r\nb\r\n"},
        {"\u00B1 \u00AB\u00BB", "\u00B1 \u00AB\u00BB"},
    };
    for (const CleanCase& c : cases) {
        EXPECT_EQ(encode_utf8(emailclean(decode_text(c.in))), c.out) << "input: " << c.in;
    }
}

}  // namespace
}  // namespace lom
