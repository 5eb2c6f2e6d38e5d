/*
 * Builds a shell over an in-memory site and checks what main_form_shown reports for it, along with
 * a few shell commands that the window's menus use. Each test makes its own Site, adds the files
 * and settings it needs, and only then asks for the shell, which is created and started at that
 * first request. From there shown() turns the report into a map, so that a test can look up one
 * control by name. Messages of the shell collect in the Site's reporter.
 */
#include "shell/mainform.h"

#include <gtest/gtest.h>

#include <map>

#include "base/filesystem.h"
#include "base/reporter.h"
#include "forms/forms.h"
#include "shell/shell.h"
#include "tests/test_site.h"

namespace lom {
namespace {

// The shell is given this object's address, so it has to outlive each Site; a constant of the file
// does.
const FixedClock kClock({2004, 3, 5, 13, 7, 9});

struct Site {
    Site() {
        fs.add_file("/site/_template.txt", "top\r\n<!--BODY HERE-->\r\nbottom\r\n");
        fs.add_file("/site/_html.txt", "@FILE = one\r\n@TITLE = One\r\nx\r\n");
        fs.add_dir("/config/");
        settings.set("editor", testing::kNoopCommand);
    }
    // Creates and starts the shell on the first call and returns the same one afterwards. The
    // settings are handed over at that moment, so a test sets "companion" before its first call of
    // shell() or shown().
    Shell& shell() {
        if (!shell_) {
            ShellConfig c;
            c.fs = &fs;
            c.reporter = &reporter;
            c.clock = &kClock;
            c.settings = settings;
            c.config_dir = "/config/";
            shell_ = std::make_unique<Shell>(std::move(c));
            shell_->start(std::string("/site/"), "/");
        }
        return *shell_;
    }
    // What main_form_shown says, by name (jump entries as "mnu_jumpto#N").
    std::map<std::string, Shown> shown() {
        std::map<std::string, Shown> out;
        for (const Shown& s : main_form_shown(shell())) {
            // The jump entries share one name, so the index is added to keep them apart: entry 2
            // becomes "mnu_jumpto#2". A key that turns up twice fails the test, since two reports
            // for one control could contradict each other.
            std::string key(s.name);
            if (s.index >= 0) key += "#" + std::to_string(s.index);
            EXPECT_TRUE(out.emplace(key, s).second) << key;
        }
        return out;
    }

    MemoryFileSystem fs{"/"};
    CollectingReporter reporter;
    Settings settings;

  private:
    // Declared last and therefore destroyed first, while the file system and the reporter it
    // points to still exist.
    std::unique_ptr<Shell> shell_;
};

// A start without a group, pair, FTP entry or jump list shows the window as its table has it.
TEST(MainFormShown, AtStartTheButtonsStandAsTheTableHasThem) {
    Site s;
    // Each reported name must belong either to a control of the form table or to a menu entry, so
    // a misspelt name fails here. Jump entries are only checked for being hidden, as there is no
    // list to fill them.
    for (const auto& [key, shown] : s.shown()) {
        if (shown.index >= 0) {
            EXPECT_FALSE(shown.visible) << key;
            continue;
        }
        if (const forms::Control* c = forms::main_form().find(shown.name)) {
            EXPECT_EQ(shown.visible, c->visible) << key;
            // Without a value the report leaves the enabled state alone, so there is nothing to
            // compare.
            if (shown.enabled) {
                EXPECT_EQ(*shown.enabled, c->enabled) << key;
            }
        } else {
            bool in_menu = false;
            for (const forms::MenuEntry& e : forms::main_form().menu)
                in_menu |= e.name == shown.name;
            EXPECT_TRUE(in_menu) << key << " names nothing of the window";
        }
    }
    // An optional without a value equals neither "" nor false, so these two lines also check that
    // the report really sets the caption and the state.
    EXPECT_EQ(s.shown().at("Label4").caption, "");
    EXPECT_EQ(s.shown().at("openhtmls").enabled, false);
}

// The companion entry asks for a program to start and for nothing else: not the group file
// beside it in the File menu. Windows has a default program, so there it is always enabled.
TEST(MainFormShown, TheCompanionEntryFollowsTheCompanionSettingAlone) {
    // An empty default means that the platform has no companion program of its own.
    const bool has_default = kDefaultCompanion[0] != '\0';
    struct Row {
        bool companion, group, enabled;
    } const rows[] = {
        {false, false, has_default},
        {true, false, true},
        {false, true, has_default},
        {true, true, true},
    };
    for (const Row& row : rows) {
        Site s;
        if (row.companion) s.settings.set("companion", testing::kNoopCommand);
        if (row.group) s.fs.add_file("/site/_group.txt", "\r\n");
        EXPECT_EQ(s.shown().at("mnu_kq").enabled, row.enabled)
            << "companion " << row.companion << ", group file " << row.group;
        EXPECT_EQ(s.shown().at("openhtmls").enabled, row.group);
    }
}

TEST(MainFormShown, TheCompanionIsTheSettingsProgramElseTheDefault) {
    Site unset;
#ifdef _WIN32
    EXPECT_EQ(unset.shell().companion_command(),
              std::vector<std::string>{"c:\\utils\\tallowby.exe"});
#else
    EXPECT_EQ(unset.shell().companion_command(), std::vector<std::string>{});
#endif
    Site set;
    // The quotes keep the blank inside the first word, so the setting yields two arguments and not
    // three.
    set.settings.set("companion", "\"my tools/other.exe\" --quiet");
    EXPECT_EQ(set.shell().companion_command(),
              (std::vector<std::string>{"my tools/other.exe", "--quiet"}));
}

TEST(MainFormShown, FollowsTheGroupTheCompanionTheNewYearAndTheJumpList) {
    Site s;
    // A group file holding just an empty line is enough for the group buttons to appear.
    s.fs.add_file("/site/_group.txt", "\r\n");
    s.fs.add_file("/config/lomjump.ini", "Home & Garden|/site/\r\nOther|/other/\r\n");
    s.settings.set("companion", testing::kNoopCommand);
    s.shell().toggle_new_year();
    std::map<std::string, Shown> shown = s.shown();
    EXPECT_FALSE(shown.at("Command1").visible);
    EXPECT_TRUE(shown.at("Command10").visible);
    EXPECT_TRUE(shown.at("Command11").visible);
    EXPECT_EQ(shown.at("openhtmls").enabled, true);
    EXPECT_EQ(shown.at("mnu_alltemplates").enabled, true);
    EXPECT_EQ(shown.at("mnu_kq").enabled, true);
    EXPECT_EQ(shown.at("Label4").caption, "EOY ON!");
    EXPECT_TRUE(shown.at("mnu_jumpto#0").visible);
    // The report carries the plain "&"; doubling it for a menu is left to the front end.
    EXPECT_EQ(shown.at("mnu_jumpto#0").caption, "Home & Garden");
    EXPECT_EQ(shown.at("mnu_jumpto#1").caption, "Other");
    // The list has two entries, so index 2 is the first unused one: hidden, and with no caption
    // given.
    EXPECT_FALSE(shown.at("mnu_jumpto#2").visible);
    EXPECT_FALSE(shown.at("mnu_jumpto#2").caption);
    EXPECT_FALSE(shown.at("Command12").visible);
}

TEST(MainFormShown, TogglerButtonsAreLeftToToggler) {
    Site s;
    for (const Shown& shown : main_form_shown(s.shell())) {
        for (std::string_view name : kTogglerButtons) {
            // If the report set these buttons, a refresh in the middle of a build could enable
            // them again.
            EXPECT_FALSE(shown.name == name && shown.enabled) << name;
        }
    }
    EXPECT_FALSE(toggler_enables("off"));
    EXPECT_TRUE(toggler_enables("Off"));
    EXPECT_TRUE(toggler_enables("on"));
}

TEST(MainFormShown, JumpToAnEntryOrNone) {
    Site s;
    s.fs.add_dir("/other/");
    s.fs.add_file("/config/lomjump.ini", "Other|/other/\r\n");
    Shell& sh = s.shell();
    // With one entry, 1 is just past the end. Both wrong indexes return false, leave the directory
    // as it was and report nothing.
    EXPECT_FALSE(sh.jumpto(1));
    EXPECT_FALSE(sh.jumpto(-1));
    EXPECT_EQ(sh.site_dir(), "/site/");
    EXPECT_TRUE(sh.jumpto(0));
    EXPECT_EQ(sh.site_dir(), "/other/");
    EXPECT_TRUE(s.reporter.messages.empty());
}

TEST(MainFormShown, RenameIsDoneUnlessTheFindTextIsEmpty) {
    Site s;
    s.fs.add_file("/site/pic1.gif", "x");
    Shell& sh = s.shell();
    EXPECT_FALSE(sh.rename_files("", "photo"));
    // Must hold before messages[0] is read.
    ASSERT_EQ(s.reporter.messages.size(), 1u);
    EXPECT_EQ(s.reporter.messages[0], "Fill in find field, please");
    // Only the matching part of a name is replaced: "pic1.gif" becomes "photo1.gif".
    EXPECT_TRUE(sh.rename_files("pic", "photo"));
    EXPECT_TRUE(s.fs.is_file("/site/photo1.gif"));
    EXPECT_TRUE(sh.rename_files("absent", "x")) << "a text in no name changes nothing";
}

}  // namespace
}  // namespace lom
