/*
 * Checks the control tables of the windows as plain data, without opening a window. Most tests
 * walk all_forms() and look names up through Form::find, so they cover a newly listed form without
 * being changed; the rest pin down particular forms, captions and places. The last test ties the
 * converter modes to the converter window's table, since the two meet only through control names.
 * An ASSERT guards each pointer before it is used and ends its test at the first failure, while an
 * EXPECT lets the loop go on.
 */
#include "forms/forms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "converters/convert.h"

namespace lom::forms {
namespace {

// Rect has no comparison or printer of its own, so places are compared as text, and a failure
// shows both: {1080, 720, 1095, 375} becomes "1080, 720, 1095 x 375".
std::string rect_text(const Rect& r) {
    return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.width) +
           " x " + std::to_string(r.height);
}

TEST(Forms, ControlNamesAreUniqueWithinAForm) {
    for (const Form* form : all_forms()) {
        std::set<std::string_view> names;
        for (const Control& c : form->controls) {
            EXPECT_TRUE(names.insert(c.name).second) << form->name << ": " << c.name;
            // The address is compared, so find must return a pointer into the form's own table,
            // not to an equal copy.
            EXPECT_EQ(form->find(c.name), &c) << form->name << ": " << c.name;
        }
        EXPECT_EQ(form->find("nothing"), nullptr);
    }
}

TEST(Forms, EveryControlLiesInsideWhatHoldsIt) {
    for (const Form* form : all_forms()) {
        for (const Control& c : form->controls) {
            Rect outer{0, 0, form->client_width, form->client_height};
            if (!c.frame.empty()) {
                const Control* frame = form->find(c.frame);
                ASSERT_NE(frame, nullptr) << form->name << ": " << c.name << " in " << c.frame;
                ASSERT_EQ(frame->kind, Kind::kFrame) << form->name << ": " << c.frame;
                // A held control is placed from the frame's top left corner, so the frame's own
                // left and top must not be added here. In a frame 3000 wide, a control at left
                // 2000 with width 1000 just fits.
                outer = Rect{0, 0, frame->place.width, frame->place.height};
            }
            const Rect& r = c.place;
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.width > 0 && r.height > 0 &&
                        r.left + r.width <= outer.width && r.top + r.height <= outer.height)
                << form->name << ": " << c.name << " at " << rect_text(r);
        }
    }
}

// The windows are drawn from these tables, so the window tests cannot see a control that the
// table itself puts in the wrong holder.
TEST(Forms, ControlsStandInTheFramesThatHoldThem) {
    const Form& news = news_form();
    for (int i = 1; i <= 18; ++i) {
        const std::string name = "Option" + std::to_string(i);
        const Control* c = news.find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->kind, Kind::kOptionButton) << name;
        EXPECT_EQ(c->frame, "Frame1") << name;
    }
    const Control* frame = news.find("Frame1");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->caption, "Website");
    // Nothing else of any window stands in a frame.
    for (const Form* form : all_forms()) {
        for (const Control& c : form->controls) {
            // Option buttons are exempt in the news window only; in another window they must stand
            // in the client area too.
            if (c.kind != Kind::kOptionButton || form != &news) {
                EXPECT_EQ(c.frame, "") << form->name << ": " << c.name;
            }
        }
    }
}

TEST(Forms, DefaultAndCancelButtonsAreButtonsOfTheirForm) {
    for (const Form* form : all_forms()) {
        // An empty name means that the form has no such button, so it is skipped rather than
        // looked up.
        for (std::string_view name : {form->default_button, form->cancel_button}) {
            if (name.empty()) continue;
            const Control* c = form->find(name);
            ASSERT_NE(c, nullptr) << form->name << ": " << name;
            EXPECT_EQ(c->kind, Kind::kButton) << form->name << ": " << name;
        }
    }
    EXPECT_EQ(main_form().default_button, "Command4");
    EXPECT_EQ(dir_form().default_button, "Command2");
    EXPECT_EQ(dir_form().cancel_button, "Command1");
}

TEST(Forms, OnlyTheDirectoryWindowIsModal) {
    for (const Form* form : all_forms()) {
        // Forms are told apart by address, so all_forms() has to list the same objects that the
        // form functions return.
        EXPECT_EQ(form->modal, form == &dir_form()) << form->name;
    }
}

// These places once followed their captions' widths in one front end.
TEST(Forms, MendedPlacesAreTheDrawnOnes) {
    struct Case {
        const Form& form;
        std::string_view control, caption;
        Rect place;
    };
    const Case cases[] = {
        {emailfix_form(), "Check4", "keep smart qutoes", {1200, 840, 1695, 375}},
        {emailfix_form(), "Check1", "No <p> (links list)", {1200, 1200, 1935, 255}},
        {emailfix_form(), "Check2", "Single spaced", {1200, 1440, 1455, 375}},
        {emailfix_form(), "Check3", "Poetry (br & p)", {1200, 2160, 1695, 255}},
        {rename_form(), "Label2", "With this string", {1080, 720, 1095, 375}},
    };
    for (const Case& c : cases) {
        const Control* control = c.form.find(c.control);
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(control->caption, c.caption);
        EXPECT_EQ(rect_text(control->place), rect_text(c.place)) << c.control;
    }
}

TEST(Forms, MenuEntriesFollowTheirMenuAndTheJumpGroupIsIndexed) {
    const std::span<const MenuEntry> menu = main_form().menu;
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front().level, 0);
    std::set<std::string_view> names;
    // The index the next jump entry must have. It rises by one per entry, so indexes 0, 1, 3 fail
    // at the 3, and the final check for 10 catches a group that is too short.
    int next_index = 0;
    for (const MenuEntry& e : menu) {
        EXPECT_TRUE(e.level == 0 || e.level == 1) << e.name;
        if (e.index >= 0) {
            EXPECT_EQ(e.name, "mnu_jumpto");
            EXPECT_EQ(e.index, next_index++);
            EXPECT_FALSE(e.visible);
        } else {
            // Entries of the indexed group share one name, so only the others are held to unique
            // names.
            EXPECT_TRUE(names.insert(e.name).second) << e.name;
        }
    }
    EXPECT_EQ(next_index, 10);
    EXPECT_EQ(menu.back().name, "menu_help");
    EXPECT_EQ(menu.back().level, 0);
    for (const Form* form : all_forms()) {
        if (form != &main_form()) {
            EXPECT_TRUE(form->menu.empty()) << form->name;
        }
    }
}

TEST(Forms, ConverterModesHideCheckBoxesOfTheConverterWindow) {
    for (const ConvertModeName& m : convert_mode_names()) {
        const ConvertModeLook* look = convert_mode_look(m.mode);
        const bool has_look = m.mode != ConvertMode::kHtml && m.mode != ConvertMode::kParagraphs;
        // Holds in both directions: kHtml and kParagraphs must have no look, and every other
        // listed mode must have one.
        ASSERT_EQ(look != nullptr, has_look) << m.name;
        if (look == nullptr) continue;
        EXPECT_FALSE(look->caption.empty()) << m.name;
        for (std::string_view box : look->hides) {
            const Control* c = emailfix_form().find(box);
            ASSERT_NE(c, nullptr) << m.name << ": " << box;
            EXPECT_EQ(c->kind, Kind::kCheckBox) << m.name << ": " << box;
        }
    }
}

}  // namespace
}  // namespace lom::forms
