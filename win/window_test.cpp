/*
 * Builds the program's real windows against a scratch site and compares what Windows reports about
 * them with the form tables. The fixture supplies a running shell and a reporter whose messages
 * are recorded, so no modal box can halt a run. One table-driven check covers the controls of
 * every form; separate tests cover ownership, the main menu's text and the twips arithmetic that
 * the expected rectangles rest on.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/clock.h"
#include "base/filesystem.h"
#include "help/helptext.h"
#include "lom/session.h"
#include "shell/shell.h"
#include "win/builder.h"
#include "win/dirwindow.h"
#include "win/dpi.h"
#include "win/emailfixwindow.h"
#include "win/helpwindow.h"
#include "win/mainwindow.h"
#include "win/newswindow.h"
#include "win/renamewindow.h"
#include "win/resizerwindow.h"
#include "win/testing.h"

namespace lom::win {
namespace {

using wintesting::class_of;
using wintesting::place_of;
using wintesting::shown;
using wintesting::text_of;

// Position and size in one string, so a failed comparison prints the whole rectangle.
std::string describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

bool shows_caption(forms::Kind kind) {
    return kind != forms::Kind::kDriveList && kind != forms::Kind::kComboBox &&
           kind != forms::Kind::kDirTree;
}

// Every child control as its table row says: class, text, rectangle, visibility, enabled
// state, and the Tab order of the table.
void expect_matches_table(const Window& w, std::string_view caption,
                          std::string_view filled_box = {}) {
    // The control named by filled_box skips only the text comparison, because its window fills it;
    // its place, state and Tab order are still checked.
    const forms::Form& form = w.form();
    SCOPED_TRACE(std::string(form.name));
    EXPECT_EQ(text_of(w.hwnd()), caption);
    RECT client;
    GetClientRect(w.hwnd(), &client);
    // The table gives the client area, so the frame and menu bar do not count: a width of 4350
    // twips must come out as 290 pixels at 96 dpi.
    EXPECT_EQ(client.right, twips_to_pixels(form.client_width, w.dpi()));
    EXPECT_EQ(client.bottom, twips_to_pixels(form.client_height, w.dpi()));

    // The last control seen that takes the focus; null until the first one, which therefore has
    // nothing to be compared with.
    HWND previous = nullptr;
    for (const forms::Control& c : form.controls) {
        if (c.on_demand) continue;
        SCOPED_TRACE(std::string(c.name));
        HWND hwnd = w.control(c.name);
        EXPECT_EQ(GetParent(hwnd), w.hwnd());
        // Window class names ignore case in Windows, so the comparison must too.
        EXPECT_EQ(lstrcmpiW(class_of(hwnd).c_str(), control_class(c.kind)), 0);
        if (shows_caption(c.kind) && c.name != filled_box) {
            // The raw window text is the caption as control_text converts it for this kind, while
            // Window::text must give back the table's own caption.
            EXPECT_EQ(utf8_from_wide(control_text(c.kind, c.caption)), text_of(hwnd));
            EXPECT_EQ(w.text(c.name), c.caption);
        }
        const RECT want = control_rect(form, c, w.dpi());
        RECT got = place_of(hwnd);
        if (c.kind == forms::Kind::kDriveList || c.kind == forms::Kind::kComboBox) {
            // A drop-down list's window is as high as its closed box; the table's height is
            // that box's.
            got.bottom = got.top + (want.bottom - want.top);
        }
        EXPECT_EQ(describe(got), describe(want));
        // This reads the control's own style bit. IsWindowVisible would be false for every control
        // here while the parent window is hidden.
        EXPECT_EQ(shown(hwnd), c.visible);
        EXPECT_EQ(IsWindowEnabled(hwnd) != FALSE, c.enabled);
        const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
        if (c.kind == forms::Kind::kButton) {
            // Button types are numbers within the masked bits, not separate flags, so the whole
            // field is compared. The equality works both ways: the form's default button must have
            // the style and no other button may.
            EXPECT_EQ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON, c.name == form.default_button);
        }
        if (c.kind == forms::Kind::kTextBox || c.kind == forms::Kind::kMultiLineTextBox) {
            EXPECT_EQ((style & ES_READONLY) != 0, c.read_only);
        }
        if ((style & WS_TABSTOP) != 0) {
            // The next control that takes the focus is the table's next one.
            HWND next = previous != nullptr ? GetWindow(previous, GW_HWNDNEXT) : nullptr;
            // Tab follows the sibling order, so controls without WS_TABSTOP are stepped over. A
            // control created out of turn makes the walk end at a different window.
            while (next != nullptr && (GetWindowLongW(next, GWL_STYLE) & WS_TABSTOP) == 0) {
                next = GetWindow(next, GW_HWNDNEXT);
            }
            if (previous != nullptr) {
                EXPECT_EQ(next, hwnd);
            }
            previous = hwnd;
        }
    }
}

std::string menu_string(HMENU menu, int position) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    return utf8_from_wide(text);
}

class Windows : public ::testing::Test {
  protected:
    // The shell's configuration points at members of this fixture, which must therefore outlive
    // shell_.
    Windows() : clock_(program_clock()), reporter_(sink_) {
        ShellConfig config;
        config.fs = &fs_;
        config.reporter = &reporter_;
        config.clock = clock_.get();
        config.config_dir = utf8_from_wide(scratch_.config().wstring()) + "\\";
        shell_ = std::make_unique<Shell>(std::move(config));
        shell_->start(scratch_.site_dir(), scratch_.site_dir());
    }

    // The order matters. scratch_ comes first, so the current directory and LOM_HOME are switched
    // before anything else is built and restored after all else is gone; sink_ precedes the
    // reporter that refers to it, and shell_ is destroyed first.
    wintesting::Scratch scratch_;
    RealFileSystem fs_;
    std::unique_ptr<Clock> clock_;
    wintesting::RecordingSink sink_;
    WindowReporter reporter_;
    std::unique_ptr<Shell> shell_;
};

TEST_F(Windows, EachWindowMatchesItsTable) {
    // The main window is made first because it owns the others, and so it is destroyed last.
    // Windows destroys owned windows along with their owner.
    MainWindow main(*shell_, reporter_);
    expect_matches_table(main, "LOM");
    DirWindow dir(*shell_, reporter_, main.hwnd());
    expect_matches_table(dir, "Lom directory listing");
    RenameWindow rename(*shell_, reporter_, main.hwnd());
    expect_matches_table(rename, "Rename Files");
    ResizerWindow resizer(reporter_, main.hwnd());
    expect_matches_table(resizer, "Convert dimensions");
    EmailFixWindow emailfix(*shell_, reporter_, main.hwnd());
    expect_matches_table(emailfix, "Convert to html");
    NewsWindow news(*shell_, reporter_, main.hwnd());
    expect_matches_table(news, "News Item");
    // The help window opens on its first page.
    HelpWindow help(main.hwnd());
    // Text1 does not hold its table caption once a page is open, so its text is left out.
    expect_matches_table(help, help_page(1).title, "Text1");
    // Seven windows are checked above, so a form added to the tables fails here until it gets a
    // check of its own.
    EXPECT_EQ(forms::all_forms().size(), 7u);
    EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(Windows, OwnedWindowsStartHidden) {
    MainWindow main(*shell_, reporter_);
    ResizerWindow resizer(reporter_, main.hwnd());
    EXPECT_FALSE(resizer.visible());
    // GW_OWNER tells an owned top-level window from a child, for which it would give null.
    EXPECT_EQ(GetWindow(resizer.hwnd(), GW_OWNER), main.hwnd());
}

TEST_F(Windows, TheMainMenuIsTheTables) {
    MainWindow main(*shell_, reporter_);
    HMENU bar = GetMenu(main.hwnd());
    ASSERT_NE(bar, nullptr);
    // What the bar shows, entry by entry; the jump list's entries are hidden until filled.
    std::string shown_menu;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        shown_menu += menu_string(bar, i) + ":";
        // A bar entry without a submenu adds just its name and a colon.
        if (HMENU sub = GetSubMenu(bar, i)) {
            for (int k = 0; k < GetMenuItemCount(sub); ++k) {
                const UINT state = GetMenuState(sub, static_cast<UINT>(k), MF_BYPOSITION);
                if (state & MF_SEPARATOR) {
                    shown_menu += " -";
                    continue;
                }
                shown_menu += " " + menu_string(sub, k);
                // Greyed entries are marked, so the expected text pins their state as well as
                // their wording and order.
                if (state & MF_GRAYED) shown_menu += "(off)";
            }
        }
        shown_menu += "\n";
    }
    // GetMenuStringW returns the stored text, so the "&&" that the menu draws as a single
    // ampersand stays doubled here.
    EXPECT_EQ(shown_menu,
              "File: Tallowby l/c dir Rename files Fix names add \"_t.gif\" Calculate "
              "dimensions Open all html.txt(off) Open all templates(off) - Edit FTP list Edit FTP "
              "bat file - Quit\n"
              "Jump to: - Edit Jump to list Reload Jump to list\n"
              "Utils: Convert to HTML News header Extract name fields Clean quotes etc. Make "
              "x=rs(\"x\") from tab delim make into js write <p>...</p> Tab to Pipe picture sizer "
              "picture sizer (images) Toggle New Year Assemble Site Map Create single html\n"
              "Grab: New News Grab titles Grab && redirect Grab all Grab all trimmed\n"
              "Help:\n");
}

// An inch is 1440 twips, so pixels are twips * dpi / 1440: 4350 * 144 / 1440 = 435.
TEST(Dpi, TwipsArePixelsAtTheWindowsDpi) {
    EXPECT_EQ(twips_to_pixels(1440, 96), 96);
    EXPECT_EQ(twips_to_pixels(4350, 96), 290);
    EXPECT_EQ(twips_to_pixels(255, 96), 17);
    EXPECT_EQ(twips_to_pixels(4350, 144), 435);
    // Halves round away from zero: 0.5 and 1.5 pixels at 120 dpi.
    EXPECT_EQ(twips_to_pixels(6, 120), 1);
    // 18 twips are 1.5 pixels and give 2, while 17 are about 1.42 and give 1. The 0.5 case above
    // is the one that rules out rounding halves to even, which would give 0.
    EXPECT_EQ(twips_to_pixels(18, 120), 2);
    EXPECT_EQ(twips_to_pixels(17, 120), 1);
    EXPECT_EQ(twips_to_pixels(0, 192), 0);
    // At 120 dpi a pixel is 12 twips: the width 3855 / 12 = 321.25 becomes 321 and the height 255
    // / 12 = 21.25 becomes 21.
    const RECT r = twips_rect({120, 1680, 3855, 255}, 120);
    EXPECT_EQ(describe(r), "10,140 321x21");
}

}  // namespace
}  // namespace lom::win
