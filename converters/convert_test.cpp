/*
 * Runs bytes through converter_input and convert_text and compares the UTF-8 result, so decoding,
 * line ends and the choice of converter are tested together. The name table is checked separately,
 * in both directions. A CollectingReporter in each conversion test shows that a good conversion
 * stays silent and a refused one says why.
 */
#include "converters/convert.h"

#include <gtest/gtest.h>

#include <string>

#include "base/reporter.h"
#include "converters/unicodetext.h"

namespace lom {
namespace {

// Passes a refusal on as nullopt, so a test can tell it from an empty result.
std::optional<std::string> run(ConvertMode mode, const std::string& bytes,
                               const ConvertOptions& options, CollectingReporter& reporter) {
    auto got = convert_text(mode, converter_input(bytes), options, reporter);
    if (!got) return std::nullopt;
    return encode_utf8(*got);
}

TEST(ConvertMode, KnowsEveryModeByName) {
    const char* names[] = {"html",        "rs",   "js",        "getnames",
                           "cleanquotes", "news", "tabtopipe", "paragraphs"};
    // With equal sizes and every name below found, the table cannot hold a name that this list
    // lacks.
    ASSERT_EQ(convert_mode_names().size(), std::size(names));
    for (const char* name : names) {
        const auto mode = convert_mode(name);
        ASSERT_TRUE(mode) << name;
        bool found = false;
        for (const ConvertModeName& m : convert_mode_names()) {
            // A later row with the same mode overwrites the finding, so a second name for one mode
            // would make the check fail.
            if (m.mode == *mode) found = m.name == name;
        }
        EXPECT_TRUE(found) << name;
    }
    EXPECT_FALSE(convert_mode("HTML"));
    EXPECT_FALSE(convert_mode(""));
}

TEST(ConvertText, ReadsWindows1252AndPosixLineEnds) {
    CollectingReporter reporter;
    ConvertOptions options;
    // A mail saved by an ANSI editor on a POSIX machine: curly quotes, a dash, LF line ends.
    const auto got =
        run(ConvertMode::kHtml, "\x93Hi\x94 \x97 caf\xE9\n\nBye\x85\n", options, reporter);
    ASSERT_TRUE(got);
    // The empty line in the middle gives the first </P> and <P> pair. The final line end leaves
    // one more empty line after the split, which gives the second pair and so the empty paragraph
    // at the end.
    EXPECT_EQ(*got, "<p> &ldquo;Hi&rdquo; &mdash; caf&eacute;</P>\r\n<P>Bye...</P>\r\n<P></p>\r\n");
    EXPECT_TRUE(reporter.messages.empty());
}

TEST(ConvertText, PassesOtherCharactersThroughAsUtf8) {
    CollectingReporter reporter;
    ConvertOptions options;
    const auto got = run(ConvertMode::kJs, "\xAB\xB1\x80\r\n", options, reporter);
    ASSERT_TRUE(got);
    // The byte 80 is the euro sign in Windows-1252, while AB and B1 keep their numbers as code
    // points. Should "document" be missing from the output, substr throws and the test fails.
    EXPECT_EQ(got->substr(got->find("document")), "document.write('\u00AB\u00B1\u20AC');\r\n");
}

TEST(ConvertText, UsesTheOptionsOfEachMode) {
    CollectingReporter reporter;
    ConvertOptions options;
    // All options are set at once for every run below, so the results also show that a mode is not
    // disturbed by options meant for another.
    options.html.single_spaced = true;
    options.keep_smart_quotes = true;
    options.prefix = U"!!7";
    EXPECT_EQ(run(ConvertMode::kHtml, "a\nb", options, reporter),
              "<p><p>a</p>\r\n<p>b</p>\r\n</p>\r\n");
    EXPECT_EQ(run(ConvertMode::kCleanQuotes, "\x93x\x94", options, reporter), "\"x\"\r\n");
    EXPECT_EQ(run(ConvertMode::kTabToPipe, "a\tb", options, reporter),
              "<table width=\"100%\">\r\n!!7[a|b]\r\n</table>");
    EXPECT_EQ(run(ConvertMode::kRs, "a\tb", options, reporter), "a=rs(\"a\")\r\n b=rs(\"b\")\r\n");
    EXPECT_EQ(run(ConvertMode::kParagraphs, "a<p>\nb", options, reporter), "<p>a</p>\r\nb");
    EXPECT_TRUE(reporter.messages.empty());
}

TEST(ConvertText, GetnamesNeedsARecipient) {
    CollectingReporter reporter;
    ConvertOptions options;
    options.settings_file = "/home/u/.config/lom/settings.ini";
    // An empty recipient is refused, and the message has to name the file from the options, not
    // the fallback name.
    EXPECT_FALSE(run(ConvertMode::kGetNames, "name=\"a\"", options, reporter));
    EXPECT_EQ(reporter.messages,
              std::vector<std::string>{"No recipient for the form mail: set form_recipient in "
                                       "/home/u/.config/lom/settings.ini"});

    // A fresh reporter, because the first one still holds the message about the missing recipient.
    CollectingReporter ok;
    options.recipient = U"forms@example.org";
    const auto got = run(ConvertMode::kGetNames, "name=\"a\"", options, ok);
    ASSERT_TRUE(got);
    // Only the first line is compared; the recipient itself is not looked for in the output.
    EXPECT_EQ(got->substr(0, got->find("\r\n")), "@FORMREAD:a");
    EXPECT_TRUE(ok.messages.empty());
}

TEST(ConvertText, NewsReportsThroughTheReporter) {
    CollectingReporter reporter;
    // The text lacks the leading "!!", so the converter refuses it, and its message must arrive
    // unchanged through convert_text.
    EXPECT_FALSE(run(ConvertMode::kNews, "story\n", ConvertOptions{}, reporter));
    EXPECT_EQ(reporter.messages, std::vector<std::string>{"First line doesn't start '!!'"});
}

}  // namespace
}  // namespace lom
