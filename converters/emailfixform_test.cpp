/*
 * Drives the window's state through sequences of menu entries and endings without opening a
 * window. Each case starts from a new form, applies its steps in order and compares all five
 * fields, so a step that changes too much fails as well as one that changes too little.
 */
#include "converters/emailfixform.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace lom {
namespace {

using Hidden = std::set<std::string, std::less<>>;

// Pins the caption that the form takes from the window's table, together with the empty start that
// the cases below build on.
TEST(EmailFixForm, StartsAsTheWindowsTable) {
    const EmailFixForm form;
    EXPECT_EQ(form.caption, "Convert to html");
    EXPECT_EQ(form.mode, ConvertMode::kHtml);
    EXPECT_TRUE(form.hidden.empty());
    EXPECT_FALSE(form.prefix_shown);
}

TEST(EmailFixForm, ModesHideBoxesUntilConvertToHtmlShowsTheLinksBox) {
    // The steps are functions on the form, so one case can chain opening, ending and "Convert to
    // HTML" in any order.
    struct Case {
        const char* name;
        std::vector<std::function<void(EmailFixForm&)>> steps;
        ConvertMode mode;
        std::string caption, label;
        Hidden hidden;
        bool prefix;
    };
    // Returns a step that carries its own copy of the mode, so it can still run after this call
    // has ended.
    auto mode = [](ConvertMode m) { return [m](EmailFixForm& f) { open_mode(f, m); }; };
    auto done = [](EmailFixForm& f) { weredone(f); };
    auto html = [](EmailFixForm& f) { convert_to_html(f); };
    // All five boxes, which is what rs hides; the set sorts them, so their order here does not
    // matter.
    const Hidden all = {"Check1", "Check2", "Check3", "Check4", "Check6"};
    // The longer sequences show what outlives a mode. After rs, an ending and "Convert to HTML",
    // the caption and mode are reset, Check1 is back, and the other four boxes are still hidden.
    const Case cases[] = {
        {"rs",
         {mode(ConvertMode::kRs)},
         ConvertMode::kRs,
         "Write to rs",
         "Write to rs",
         all,
         false},
        {"getnames",
         {mode(ConvertMode::kGetNames)},
         ConvertMode::kGetNames,
         "Extract Name fields",
         "Names extracted",
         {"Check1", "Check2"},
         false},
        {"cleanquotes",
         {mode(ConvertMode::kCleanQuotes)},
         ConvertMode::kCleanQuotes,
         "Clean Quotes, etc.",
         "Clean Quotes, etc.",
         {"Check1", "Check2", "Check3", "Check6"},
         false},
        {"tabtopipe shows the prefix box",
         {mode(ConvertMode::kTabToPipe)},
         ConvertMode::kTabToPipe,
         "Tabs to Pipes",
         "Tabs to Pipes",
         {"Check1", "Check2"},
         true},
        {"done ends the mode, the boxes stay hidden",
         {mode(ConvertMode::kTabToPipe), done},
         ConvertMode::kHtml,
         "Prepare for Web Use",
         "",
         {"Check1", "Check2"},
         false},
        {"Convert to HTML brings back the links box only",
         {mode(ConvertMode::kRs), done, html},
         ConvertMode::kHtml,
         "Prepare for Web Use",
         "",
         {"Check2", "Check3", "Check4", "Check6"},
         false},
        {"Convert to HTML keeps the mode",
         {mode(ConvertMode::kJs), html},
         ConvertMode::kJs,
         "Write to js",
         "Write to js",
         {"Check2"},
         false},
        {"the paragraph wrapper has no look",
         {mode(ConvertMode::kParagraphs)},
         ConvertMode::kHtml,
         "Convert to html",
         "",
         {},
         false},
    };
    for (const Case& c : cases) {
        // A new form for each case, since hidden boxes would otherwise carry over from one case to
        // the next.
        EmailFixForm form;
        for (const auto& step : c.steps) step(form);
        EXPECT_EQ(form.mode, c.mode) << c.name;
        EXPECT_EQ(form.caption, c.caption) << c.name;
        EXPECT_EQ(form.label, c.label) << c.name;
        EXPECT_EQ(form.hidden, c.hidden) << c.name;
        EXPECT_EQ(form.prefix_shown, c.prefix) << c.name;
    }
}

}  // namespace
}  // namespace lom
