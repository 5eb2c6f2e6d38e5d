/*
 * Drives the real windows in-process and judges them by what they leave behind. A test first
 * writes its site and configuration files into a scratch directory, then calls start() to build
 * the whole program on it, and from there clicks controls and chooses menu entries as a user
 * would. Results are read back from the files written, the controls' texts and the message list
 * that the recording sink collects in place of message boxes. Keys or close requests meant for a
 * running build are posted before the click that starts it. TextLog adds the texts that pass
 * through a control while a build runs, and press() sends keys through the dialog manager.
 */
#include "win/mainwindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "generator/build.h"
#include "help/helptext.h"
#include "win/app.h"
#include "win/clipboard.h"
#include "win/desktop.h"
#include "win/dirwindow.h"
#include "win/emailfixwindow.h"
#include "win/helpwindow.h"
#include "win/newswindow.h"
#include "win/renamewindow.h"
#include "win/resizerwindow.h"
#include "win/testing.h"

namespace lom::win {
namespace {

namespace fs = std::filesystem;
using wintesting::choose;
using wintesting::click;
using wintesting::read_file;
using wintesting::shown;
using wintesting::text_of;
using wintesting::write_file;

// The macro comes from the build configuration. The demo site, its configuration and the expected
// output are found below this directory.
const fs::path kSource = LOM_SOURCE_DIR;

// Every text a control is given, in order: what a build shows while it runs.
class TextLog {
  public:
    // The log is registered before the procedure is swapped, because procedure() looks its control
    // up with at(), which throws for an unknown handle. One control can have one log at a time: a
    // second would take over the map entry of the first.
    explicit TextLog(HWND control) : control_(control) {
        logs()[control] = this;
        old_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextLog::procedure)));
    }
    // Undoes the constructor in reverse: the old procedure is back before the map entry goes, so
    // no message can reach procedure() without an entry. The control must still exist here, which
    // is why the tests end a log's scope before they discard the Desktop.
    ~TextLog() {
        SetWindowLongPtrW(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_));
        logs().erase(control_);
    }
    // The map holds this object's address, and a copy's destructor would unhook the control while
    // the first object still counts on it.
    TextLog(const TextLog&) = delete;
    TextLog& operator=(const TextLog&) = delete;

    // In UTF-8 and in order of arrival; repeats and empty texts are kept, so a cleared label shows
    // up as "".
    std::vector<std::string> texts;

  private:
    // A window procedure is a plain function without an object, so the handle has to lead back to
    // its log. The function-local static makes the map on first use.
    static std::map<HWND, TextLog*>& logs() {
        static std::map<HWND, TextLog*> all;
        return all;
    }
    // The text is recorded before the control handles it, and every message is then passed on, so
    // the control behaves as usual. The procedure was installed with the W function, so WM_SETTEXT
    // brings wide text here.
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
        TextLog* log = logs().at(hwnd);
        if (message == WM_SETTEXT) {
            log->texts.push_back(utf8_from_wide(reinterpret_cast<const wchar_t*>(lparam)));
        }
        // The old procedure must be reached through CallWindowProcW: the value SetWindowLongPtrW
        // returned may be a handle and not a callable address.
        return CallWindowProcW(log->old_, hwnd, message, wparam, lparam);
    }
    HWND control_;
    WNDPROC old_ = nullptr;
};

// The program as lom-gui.exe starts it, on the scratch site directory.
class Program : public ::testing::Test {
  protected:
    // Files the program is to find at its start must be written before this. To start a second
    // time in one test, reset desktop_ first: the assignment would otherwise construct the new
    // Desktop while the old one is still alive.
    void start() {
        desktop_ = std::make_unique<Desktop>(sink_, scratch_.site_dir());
        // The start-up's editor check is not what these tests look at.
        sink_.messages.clear();
    }
    // Valid only after start(), since desktop_ is null until then; control() depends on it too.
    MainWindow& main() { return *desktop_->window; }
    HWND control(std::string_view name) { return main().control(name); }

    // Members are destroyed in reverse order, so the Desktop, declared last, goes first, while the
    // sink it was given is still there. Keep desktop_ at the end.
    wintesting::Scratch scratch_;
    wintesting::RecordingSink sink_;
    std::unique_ptr<Desktop> desktop_;
};

// Into an existing directory, file by file.
void copy_tree(const fs::path& from, const fs::path& to) {
    // The iterator visits a directory before its contents, so a target directory is there before
    // its files. The relative path carries the structure over: "demo/garden/x" below "demo"
    // becomes "garden/x" below the target.
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / entry.path().lexically_relative(from);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            write_file(target, read_file(entry.path()));
        }
    }
}

// Runs the shipped example through both build commands and compares the result with the stored
// expected files.
TEST_F(Program, GroupThenDoOneBuildsTheExample) {
    copy_tree(kSource / "examples" / "demo", scratch_.site());
    copy_tree(kSource / "examples" / "config", scratch_.config());
    start();
    // The example is a group: "do one" and "group" stand where "Do it!" does.
    EXPECT_FALSE(shown(control("Command1")));
    EXPECT_TRUE(shown(control("Command10")));
    EXPECT_TRUE(shown(control("Command11")));
    {
        // The directory box follows the batch to its member and back.
        TextLog directory(control("Text2"));
        click(control("Command11"));
        // The box shows shortened paths, so the expected texts go through shortdir() as well; the
        // test then holds for a scratch path of any length.
        const std::string site = shortdir(scratch_.site_dir());
        EXPECT_EQ(directory.texts, (std::vector<std::string>{
                                       shortdir(scratch_.site_dir() + "garden\\"), site, site}));
    }
    EXPECT_EQ(sink_.messages, std::vector<std::string>{});
    // The example's commands in turn, each in a program of its own: a build after a group
    // batch in the same run sees what the batch left (a single document's @STRIPTITLE).
    desktop_.reset();
    fs::current_path(scratch_.site());
    start();
    {
        // The pass label names the ASP pass while it runs, of the single document and of the
        // site.
        TextLog pass(control("Label3"));
        click(control("Command10"));
        EXPECT_EQ(pass.texts, (std::vector<std::string>{"ASP", "", "ASP", ""}));
    }
    EXPECT_EQ(sink_.messages, std::vector<std::string>{});
    const fs::path expected = kSource / "examples" / "expected";
    int files = 0;
    // The walk follows the expected tree, not the site, so each expected file must be present with
    // equal contents, while further files in the site, such as its sources, are not looked at.
    for (const auto& entry : fs::recursive_directory_iterator(expected)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = entry.path().lexically_relative(expected);
        EXPECT_EQ(read_file(scratch_.site() / relative), read_file(entry.path()))
            << relative.string();
        ++files;
    }
    // With an empty expected directory the loop would compare nothing and the test would pass; the
    // count rules that out.
    EXPECT_GT(files, 10);
    // The buttons are back, and the directory box shows the site directory.
    EXPECT_TRUE(IsWindowEnabled(control("Command10")));
    // "Exit" is among the controls toggler("off") disables, so it has to be usable again along
    // with the build button.
    EXPECT_TRUE(IsWindowEnabled(control("Command3")));
    EXPECT_EQ(text_of(control("Text2")), shortdir(scratch_.site_dir()));
}

// Without a _group.txt the site is a single one, so "Do it!" is shown. The list has two @FILE
// sections, hence a.htm, b.htm and a final status that counts 2.
TEST_F(Program, DoItShowsTheStatusAndPassWhileItRuns) {
    write_file(scratch_.site() / "_template.txt",
               "<html>@TITLE\r\n<!--BODY HERE-->\r\n</html>\r\n");
    write_file(scratch_.site() / "_html.txt",
               "@FILE = a.htm\r\n@TITLE = A\r\nfirst\r\n@FILE = b.htm\r\n@TITLE = B\r\nsecond\r\n");
    start();
    ASSERT_TRUE(shown(control("Command1")));
    click(control("Command1"));
    EXPECT_EQ(sink_.messages, std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(scratch_.site() / "a.htm"));
    EXPECT_TRUE(fs::exists(scratch_.site() / "b.htm"));
    EXPECT_EQ(text_of(control("Label2")), "2 files written");
}

// The list names p0 to p29. The test does not fix the page at which the build stops, only that the
// last one was not reached, so it does not depend on how soon the build first pumps messages.
TEST_F(Program, EscapeEndsARunningBuildAfterItsPage) {
    write_file(scratch_.site() / "_template.txt", "<!--BODY HERE-->\r\n");
    std::string list;
    for (int i = 0; i < 30; ++i) list += "@FILE = p" + std::to_string(i) + ".htm\r\nx\r\n";
    write_file(scratch_.site() / "_html.txt", list);
    start();
    // The key waits in the queue; the build's first pumping hands it to the window.
    HWND focus = control("Command4");
    // click() comes back when the build is over, so the key has to be in the queue beforehand. It
    // is posted and not sent, since a sent key would be handled before any build was running.
    PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0);
    click(control("Command1"));
    EXPECT_FALSE(fs::exists(scratch_.site() / "p29.htm"));
    const std::string status = text_of(control("Label2"));
    EXPECT_NE(status.find("cancelled"), std::string::npos) << status;
    // A cancelled build must re-enable its button just as a completed one does.
    EXPECT_TRUE(IsWindowEnabled(control("Command1")));
}

// The status line and the directory box change at the screen's pace during a batch, and what
// they show at its end is its last status and the home directory.
TEST_F(Program, AGroupBatchEndsWithItsLastStatusAndTheHomeDirectory) {
    const std::string member = "member with a long name to be shortened";
    std::string list;
    // Counts from 1, so p300.htm is the last page and its presence shows that the home site was
    // built to its end.
    for (int i = 1; i <= 300; ++i) list += "@FILE = p" + std::to_string(i) + ".htm\r\nx\r\n";
    write_file(scratch_.site() / "_template.txt", "<!--BODY HERE-->\r\n");
    write_file(scratch_.site() / "_html.txt", list);
    write_file(scratch_.site() / "_group.txt", member + "\r\n");
    write_file(scratch_.site() / member / "_template.txt", "<!--BODY HERE-->\r\n");
    write_file(scratch_.site() / member / "_html.txt",
               "@FILE = a.htm\r\nx\r\n@FILE = b.htm\r\ny\r\n");
    start();
    click(control("Command11"));
    EXPECT_EQ(sink_.messages, std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(scratch_.site() / "p300.htm"));
    // The home site has 300 pages and the member 2. A status of 2 therefore belongs to the member,
    // the last site of the batch; a 300 here would mean that a late update was lost. The "do one"
    // below then builds the home site alone and gives 300.
    EXPECT_EQ(text_of(control("Label2")), "2 files written");
    EXPECT_EQ(text_of(control("Text2")), shortdir(scratch_.site_dir()));
    click(control("Command10"));
    EXPECT_EQ(text_of(control("Label2")), "300 files written");
}

// The counterpart of the Escape test with a close request: the build ends early, and only then
// does the window go.
TEST_F(Program, ClosingTheWindowEndsARunningBuildFirst) {
    write_file(scratch_.site() / "_template.txt", "<!--BODY HERE-->\r\n");
    std::string list;
    for (int i = 0; i < 30; ++i) list += "@FILE = p" + std::to_string(i) + ".htm\r\nx\r\n";
    write_file(scratch_.site() / "_html.txt", list);
    start();
    // Posted ahead of the click, so that the build's own message pumping delivers it in mid-build.
    PostMessageW(main().hwnd(), WM_CLOSE, 0, 0);
    click(control("Command1"));
    EXPECT_FALSE(fs::exists(scratch_.site() / "p29.htm"));
    // The MainWindow object still belongs to the Desktop after it has closed, so it can be asked
    // for its state.
    EXPECT_TRUE(main().closed());
    EXPECT_FALSE(main().visible());
}

TEST_F(Program, AReportedErrorShowsOneBox) {
    write_file(scratch_.config() / "lomjump.ini", "gone|" + scratch_.site_dir() + "nothere\r\n");
    start();
    // An id of 0 stands for an entry that was not found. The assertions stop the test there,
    // before the entry is dereferenced or chosen.
    const int first_jump = main().menu_id("mnu_jumpto", 0);
    ASSERT_NE(first_jump, 0);
    ASSERT_TRUE(main().menu_entry("mnu_jumpto", 0)->visible);
    EXPECT_EQ(main().menu_entry("mnu_jumpto", 0)->caption, "gone");
    choose(main().hwnd(), first_jump);
    // Comparing the whole list also proves that there was exactly one message. The path in the
    // text ends in a backslash although the jump list's does not: the directory is completed
    // before it is reported.
    EXPECT_EQ(sink_.messages,
              std::vector<std::string>{"The directory " + scratch_.site_dir() +
                                       "nothere\\ does not exist; the site directory stays " +
                                       scratch_.site_dir()});
}

TEST_F(Program, ABuildMessageNamesItsFileAndLine) {
    write_file(scratch_.site() / "_template.txt", "<!--BODY HERE-->\r\n");
    // In the literal, "\t" is a tab, so the page name is "tab", a tab character and "here". The
    // @FILE stands on the first line of the list, which is the 1 in the expected prefix.
    write_file(scratch_.site() / "_html.txt", "@FILE = tab\there\r\n@TITLE = T\r\nx\r\n");
    start();
    click(control("Command1"));
    ASSERT_EQ(sink_.messages.size(), 1u);
    // rfind() with position 0 can match only at the start, so this tests for a prefix and leaves
    // the rest of the wording free.
    EXPECT_EQ(sink_.messages[0].rfind("_html.txt:1: The page name ", 0), 0u) << sink_.messages[0];
}

TEST_F(Program, TheJumpListFillsItsMenuAndSwitches) {
    fs::create_directories(scratch_.site() / "other");
    // The line that starts with a semicolon makes no entry: "Other & more" gets index 0, and index
    // 1 stays hidden.
    write_file(scratch_.config() / "lomjump.ini",
               ";label|path\r\nOther & more|" + scratch_.site_dir() + "other\r\n");
    start();
    ASSERT_TRUE(main().menu_entry("mnu_jumpto", 0)->visible);
    EXPECT_FALSE(main().menu_entry("mnu_jumpto", 1)->visible);
    choose(main().hwnd(), main().menu_id("mnu_jumpto", 0));
    // The jump list gives the path without a final backslash; the shell's site directory has one.
    EXPECT_EQ(desktop_->shell->site_dir(), scratch_.site_dir() + "other\\");
    EXPECT_EQ(text_of(control("Text2")), shortdir(scratch_.site_dir() + "other\\"));
    EXPECT_TRUE(sink_.messages.empty());
}

// Without a setting the entry starts the companion program it is named after; a setting
// names another. The default is not on this machine, and a program that cannot be started is
// reported.
TEST_F(Program, TheCompanionEntryStartsTheDefaultProgramOrTheSettingsOne) {
    start();
    ASSERT_TRUE(main().menu_entry("mnu_kq")->enabled);
    choose(main().hwnd(), main().menu_id("mnu_kq"));
    EXPECT_EQ(sink_.messages,
              std::vector<std::string>{"Cannot start the program \"c:\\utils\\tallowby.exe\""});

    // The old program goes before the settings are written, and the next start() picks them up.
    desktop_.reset();
    // No space stands before the ">", because echo would write it to the file too, and the exact
    // comparison at the end would fail.
    write_file(scratch_.config() / "settings.ini",
               "companion = cmd.exe /c echo started> companion.txt\r\n");
    start();
    ASSERT_TRUE(main().menu_entry("mnu_kq")->enabled);
    choose(main().hwnd(), main().menu_id("mnu_kq"));
    EXPECT_TRUE(sink_.messages.empty());
    // The program is not waited for; it runs in the site directory.
    const fs::path written = scratch_.site() / "companion.txt";
    // Waits for the other process by polling, at most 200 times 50 ms, about 10 seconds, and stops
    // as soon as the word appears. Until the file exists, read_file() has to yield a text without
    // it.
    for (int i = 0; i < 200 && read_file(written).find("started") == std::string::npos; ++i) {
        Sleep(50);
    }
    EXPECT_EQ(read_file(written), "started\r\n");
}

// lom.ini holds nothing but the directory and a line end.
TEST_F(Program, StoreDirWritesTheSettingsFile) {
    start();
    click(control("Command7"));
    EXPECT_EQ(read_file(scratch_.config() / "lom.ini"), scratch_.site_dir() + "\r\n");
    EXPECT_EQ(text_of(control("Label2")), "Directory Saved as Default");
}

TEST_F(Program, NewYearShowsItsLabel) {
    start();
    choose(main().hwnd(), main().menu_id("mnu_NewYear"));
    EXPECT_EQ(text_of(control("Label4")), "EOY ON!");
    // The entry is a toggle: choosing it again clears the label.
    choose(main().hwnd(), main().menu_id("mnu_NewYear"));
    EXPECT_EQ(text_of(control("Label4")), "");
}

TEST_F(Program, QuitAndExitCloseTheWindow) {
    start();
    choose(main().hwnd(), main().menu_id("menu_file_quit"));
    EXPECT_TRUE(main().closed());
    // Quitting from the menu leaves no lom.ini, whereas the "Exit" button stores the directory
    // there before it closes the window.
    EXPECT_FALSE(fs::exists(scratch_.config() / "lom.ini"));
}

TEST_F(Program, HelpPagesLineByLine) {
    start();
    choose(main().hwnd(), main().menu_id("menu_help"));
    HelpWindow* help = main().help_window();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->visible());
    // One button for each page, in page order. The loop indexes this array up to kHelpPages, so a
    // further page needs its button here too.
    const char* buttons[] = {"Command2", "Command3", "Command4", "Command5"};
    for (int page = 1; page <= kHelpPages; ++page) {
        click(help->control(buttons[page - 1]));
        EXPECT_EQ(text_of(help->hwnd()), help_page(page).title);
        const std::string want = help_text(help_page(page));
        const std::string got = text_of(help->control("Text1"));
        std::size_t a = 0, b = 0;
        // Compares line by line, so that a failure names the page and line instead of printing two
        // whole texts. For "A\r\nB" the first round finds the break at 1 and goes on at 3; the
        // second finds none and leaves the loop.
        for (int line = 1; a <= want.size() && b <= got.size(); ++line) {
            const std::size_t ea = want.find("\r\n", a), eb = got.find("\r\n", b);
            // On a last line the end is npos, and the huge count that results is cut by substr()
            // to the rest of the text.
            ASSERT_EQ(got.substr(b, eb - b), want.substr(a, ea - a))
                << "page " << page << " line " << line;
            // Both texts must run out on the same line. If only one has, the two positions differ
            // and the extra lines of the other are reported.
            if (ea == std::string::npos || eb == std::string::npos) {
                EXPECT_EQ(ea, eb) << "page " << page << " ends at line " << line;
                break;
            }
            a = ea + 2;
            b = eb + 2;
        }
    }
    click(help->control("Command1"));
    EXPECT_FALSE(help->visible());
    // Its frame's close control hides it too; the same window comes back.
    choose(main().hwnd(), main().menu_id("menu_help"));
    // Sent, not posted, so the window has dealt with it before the next line. The unchanged
    // pointer shows that the help window is kept, unlike the dimension calculator.
    SendMessageW(help->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(main().help_window(), help);
}

TEST_F(Program, TheDimensionCalculator) {
    start();
    choose(main().hwnd(), main().menu_id("mnu_resizer"));
    ResizerWindow* w = main().resizer_window();
    ASSERT_NE(w, nullptr);
    // Source width and height, new width and height, then the expected pair. The missing side
    // follows from the proportion: 500 * 480 / 640 = 375. Results have up to 15 significant
    // digits, as in 66.6666666666667. In the last row "640px" counts as 640 and a new width of "0"
    // as not given, so 120 * 640 / 480 = 160.
    const struct {
        const char *sw, *sh, *nw, *nh, *want_w, *want_h;
    } cases[] = {
        {"640", "480", "500", "", "500", "375"},
        {"640", "480", "", "240", "320", "240"},
        {"300", "200", "100", "", "100", "66.6666666666667"},
        {"640px", "480", "0", "120", "160", "120"},
    };
    for (const auto& c : cases) {
        click(w->control("Command3"));
        w->set_text("Text1", c.sw);
        w->set_text("Text2", c.sh);
        w->set_text("Text3", c.nw);
        w->set_text("Text4", c.nh);
        click(w->control("Command1"));
        EXPECT_EQ(w->text("Text3"), c.want_w) << c.sw << " x " << c.sh << " to " << c.nw;
        EXPECT_EQ(w->text("Text4"), c.want_h) << c.sw << " x " << c.sh << " to " << c.nw;
    }
    EXPECT_TRUE(sink_.messages.empty());
    click(w->control("Command3"));
    EXPECT_EQ(w->text("Text1") + w->text("Text2") + w->text("Text3") + w->text("Text4"), "");
    // The new width would be 240 * 640 divided by the source height, which is empty and counts as
    // 0. The error is reported and the width stays empty.
    w->set_text("Text1", "640");
    w->set_text("Text4", "240");
    click(w->control("Command1"));
    EXPECT_EQ(sink_.messages, std::vector<std::string>{"Cannot calculate: the source height is 0"});
    EXPECT_EQ(w->text("Text3"), "");
    // "Done" hides it; the frame's close control discards it.
    click(w->control("Command2"));
    EXPECT_FALSE(w->visible());
    EXPECT_EQ(main().resizer_window(), w);
    // The window object is destroyed by this, so w must not be used afterwards; the accessor
    // returns null.
    SendMessageW(w->hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(main().resizer_window(), nullptr);
}

TEST_F(Program, ConverterModesShowTheirCaptionsAndBoxes) {
    start();
    const struct {
        const char* entry;
        const char *caption, *label, *boxes;  // the check boxes left shown, and Text1
    } cases[] = {
        {"mnu_rs", "Write to rs", "Write to rs", ""},
        {"menu_js", "Write to js", "Write to js", "Check4 Check6 Check3"},
        {"getnames", "Extract Name fields", "Names extracted", "Check4 Check6 Check3"},
        {"mnu_cleanquotes", "Clean Quotes, etc.", "Clean Quotes, etc.", "Check4"},
        {"mnu_news", "News Grabber", "News Grabber", "Check4 Check6 Check3"},
        {"mnu_tabpipe", "Tabs to Pipes", "Tabs to Pipes", "Check4 Check6 Check3 Text1"},
    };
    for (const auto& c : cases) {
        choose(main().hwnd(), main().menu_id(c.entry));
        EmailFixWindow* w = main().emailfix_window();
        ASSERT_NE(w, nullptr) << c.entry;
        EXPECT_TRUE(w->visible()) << c.entry;
        EXPECT_EQ(text_of(w->hwnd()), c.caption) << c.entry;
        EXPECT_EQ(w->text("Label1"), c.label) << c.entry;
        std::string boxes;
        // The names are joined in this order, so the table's lists must follow it too: "Check4
        // Check6 Check3", not sorted by number.
        for (const char* box : {"Check4", "Check1", "Check2", "Check6", "Check3", "Text1"}) {
            if (shown(w->control(box))) boxes += std::string(boxes.empty() ? "" : " ") + box;
        }
        EXPECT_EQ(boxes, c.boxes) << c.entry;
        // The frame's close control discards the window and the boxes its mode hid.
        SendMessageW(w->hwnd(), WM_CLOSE, 0, 0);
        EXPECT_EQ(main().emailfix_window(), nullptr) << c.entry;
    }
}

TEST_F(Program, ConvertToHtmlWorksOnTheClipboard) {
    start();
    // Uses the real clipboard of the session, so its former contents are lost, and another program
    // that writes to it meanwhile can upset the test.
    ASSERT_TRUE(set_clipboard_text(main().hwnd(), "Caf\xC3\xA9 & more\r\n"));
    choose(main().hwnd(), main().menu_id("mnu_fixemail"));
    EmailFixWindow* w = main().emailfix_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text_of(w->hwnd()), "Convert to html");
    click(w->control("Command1"));
    EXPECT_FALSE(w->visible());
    // The caption of the chosen mode lasts for one conversion; afterwards the window has its
    // general title again.
    EXPECT_EQ(text_of(w->hwnd()), "Prepare for Web Use");
    const std::optional<std::string> out = clipboard_text(main().hwnd());
    ASSERT_TRUE(out);
    // The accented letter, two bytes in UTF-8, becomes an entity, while the bare ampersand stays
    // as it is. The line break at the end of the input closes the first paragraph and opens
    // another, which is why an empty one follows.
    EXPECT_EQ(*out, "<p> Caf&eacute; & more</P>\r\n<P></p>\r\n");
    EXPECT_TRUE(sink_.messages.empty());
}

TEST_F(Program, RenameFilesReplacesInTheNames) {
    write_file(scratch_.site() / "old_one.txt");
    write_file(scratch_.site() / "old_two.txt");
    start();
    choose(main().hwnd(), main().menu_id("mnu_rename"));
    RenameWindow* w = main().rename_window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->visible());
    // The window offers a file name from the site directory as the text to replace. Cut down to
    // the common part "old_", it applies to both files in one go.
    EXPECT_EQ(w->text("Text1"), "old_one.txt");
    w->set_text("Text1", "old_");
    w->set_text("Text2", "new_");
    click(w->control("Command1"));
    EXPECT_TRUE(fs::exists(scratch_.site() / "new_one.txt"));
    EXPECT_TRUE(fs::exists(scratch_.site() / "new_two.txt"));
    EXPECT_FALSE(w->visible());
    EXPECT_TRUE(sink_.messages.empty());
}

// Unlike the menu's quit, this button writes lom.ini before the window closes.
TEST_F(Program, ExitStoresTheDirectoryAndCloses) {
    start();
    click(control("Command3"));
    EXPECT_TRUE(main().closed());
    EXPECT_EQ(read_file(scratch_.config() / "lom.ini"), scratch_.site_dir() + "\r\n");
}

TEST_F(Program, TheNewsItemWindowFilesAnArticle) {
    const std::string root = utf8_from_wide(scratch_.site().wstring()) + "\\";
    // "rem" does nothing, so the editor command succeeds without opening anything. Only site 1 is
    // configured, which is why Option2 must be absent below.
    write_file(scratch_.config() / "settings.ini",
               "editor = cmd.exe /c rem\r\nnews.root = " + root +
                   "news\r\nnews.site.1.caption = Daily\r\nnews.site.1.dir = daily\r\n"
                   "news.site.1.label = DAILY\r\n");
    const fs::path daily = scratch_.site() / "news" / "daily";
    // The two marker lines are where the filing inserts: the index entry after the first, the
    // article's own page section after the second.
    write_file(daily / "_html.txt", "@file = index\r\n;inserthere1\r\n\r\n;inserthere2\r\n");
    fs::create_directories(daily / "txt");
    start();
    choose(main().hwnd(), main().menu_id("mnu_newnews"));
    NewsWindow* w = main().news_window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->visible());
    // Only the configured sites and "temp" have their option.
    ASSERT_TRUE(w->has_control("Option1"));
    EXPECT_FALSE(w->has_control("Option2"));
    EXPECT_EQ(w->text("Option1"), "Daily");
    click(w->control("Option1"));
    EXPECT_EQ(w->text("Label8"), "DAILY");
    // The item name fills in other fields: the digits 031504 are read as month, day and year,
    // giving March 15, 2004, and the letter after them does not disturb this. The source in Text4
    // is filled in as well.
    w->set_text("Text1", "dn031504b");
    EXPECT_EQ(w->text("Text2"), "March 15, 2004");
    EXPECT_EQ(w->text("Text4"), "Philadelphia Daily News");
    w->set_text("Text3", "Caf\xC3\xA9 opens");
    w->set_text("Text5", "JANE ROE");
    click(w->control("Command5"));
    EXPECT_EQ(w->text("Text5"), "Jane Roe");
    w->set_text("Text7", "One\r\nTwo");
    click(w->control("Check1"));
    click(w->control("Command1"));
    EXPECT_EQ(sink_.messages, std::vector<std::string>{});
    EXPECT_EQ(read_file(daily / "txt" / "dn031504b.txt"), "<p> One</P>\r\n<P>Two</p>\r\n\r\n");
    // The same bracketed record is written twice with different prefixes. substr(3) drops "!!1",
    // so that "!!2" can be put before it in the page section.
    const std::string entry =
        "!!1[March 15, 2004|dn031504b|Caf\xC3\xA9 opens|Jane Roe|Philadelphia Daily News|]";
    EXPECT_EQ(read_file(daily / "_html.txt"),
              "@file = index\r\n;inserthere1\r\n" + entry + "\r\n\r\n;inserthere2\r\n" +
                  "@file = dn031504b\r\n@title = Caf\xC3\xA9 opens\r\n!!2" + entry.substr(3) +
                  "\r\n++txt\\dn031504b.txt\r\n\r\n@@EOY\r\n\r\n\r\n");
    // The main window follows to the item's site; the window is kept, hidden.
    EXPECT_EQ(desktop_->shell->site_dir(), root + "news\\daily\\");
    EXPECT_FALSE(w->visible());
    // A hidden window's controls still work; the button empties the fields for the next item.
    click(w->control("Command3"));
    EXPECT_EQ(w->text("Text1") + w->text("Text3") + w->text("Text5"), "");
}

TEST_F(Program, TheDirectoryWindowTakesTheChosenDirectory) {
    fs::create_directories(scratch_.site() / "other");
    write_file(scratch_.site() / "other" / "notes.txt");
    write_file(scratch_.site() / "other" / "page.htm");
    start();
    DirWindow w(*desktop_->shell, desktop_->reporter, main().hwnd());
    EXPECT_EQ(w.chosen_dir(), scratch_.site_dir());
    HWND drives = w.control("Drive1");
    EXPECT_GT(SendMessageW(drives, CB_GETCOUNT, 0, 0), 0);
    const std::wstring other = (scratch_.site() / "other").wstring();
    // The first three characters are the drive root, such as "C:\", so the scratch directory has
    // to be on a drive with a letter.
    w.open_at(other.substr(0, 3), other);
    EXPECT_EQ(w.chosen_dir(), scratch_.site_dir() + "other\\");
    // The directory has two files: File1 lists one of them, File2 both.
    EXPECT_EQ(SendMessageW(w.control("File1"), LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageW(w.control("File2"), LB_GETCOUNT, 0, 0), 2);
    click(w.control("Command2"));
    EXPECT_TRUE(w.done());
    // Taking the directory changes the shell, and the main window's directory box follows without
    // a further command.
    EXPECT_EQ(desktop_->shell->site_dir(), scratch_.site_dir() + "other\\");
    EXPECT_EQ(text_of(control("Text2")), shortdir(scratch_.site_dir() + "other\\"));
    EXPECT_TRUE(sink_.messages.empty());
}

// A chosen folder deep below the root, with names wider than the tree: the tree shows it with
// its upper levels, scrolled to its left edge.
TEST_F(Program, TheDirectoryTreeShowsTheChosenFolderFromItsLeftEdge) {
    fs::path deep = scratch_.site();
    // Each name has 34 characters, so six levels add 210 with their separators. More levels could
    // take the path beyond the 260 characters of MAX_PATH.
    for (int i = 0; i < 6; ++i) deep /= "a folder with a rather long name " + std::to_string(i);
    fs::create_directories(deep);
    start();
    DirWindow w(*desktop_->shell, desktop_->reporter, main().hwnd());
    w.show();
    const std::wstring dir = deep.wstring();
    w.open_at(dir.substr(0, 3), dir);
    ASSERT_EQ(w.chosen_dir(), utf8_from_wide(dir) + "\\");
    HWND tree = w.control("Dir1");
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    // The names are wider than the tree, so it can scroll sideways, and stands at its left.
    ASSERT_TRUE(GetScrollInfo(tree, SB_HORZ, &bar));
    // A scroll bar can move only if its range exceeds its page. Without this check a position of 0
    // would prove nothing, as a tree with narrow names always stands there.
    EXPECT_GT(bar.nMax - bar.nMin + 1, static_cast<int>(bar.nPage));
    EXPECT_EQ(bar.nPos, 0);
    // The chosen folder's row is in view.
    RECT row{}, client{};
    // The call succeeds only for an item whose parents are expanded, so it also proves that the
    // upper levels are open.
    ASSERT_TRUE(TreeView_GetItemRect(tree, TreeView_GetSelection(tree), &row, TRUE));
    GetClientRect(tree, &client);
    // Top and bottom both lie within the client area, so the row is in view in full and not cut
    // off at an edge.
    EXPECT_GE(row.top, 0);
    EXPECT_LE(row.bottom, client.bottom);
    EXPECT_TRUE(sink_.messages.empty());
}

// A key as the message loop hands it over, through the dialog manager.
void press(HWND focus, WPARAM key) {
    // The message is made by hand and never enters the queue, so the key has taken effect, a moved
    // focus included, when the function returns.
    MSG msg{};
    msg.hwnd = focus;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    dispatch(msg);
}

TEST_F(Program, TabMovesThroughTheTablesOrderAndSkipsWhatIsHidden) {
    start();
    main().show();
    // A hidden window's controls cannot take the focus, hence the show() before. The assertion
    // then makes sure that the walk begins at the expected place.
    SetFocus(control("Command4"));
    ASSERT_EQ(GetFocus(), control("Command4"));
    // The last stop is the starting control, so the wrap-around is covered too. Command10 and
    // Command11 are missing because the scratch site is no group and both are hidden.
    const char* order[] = {"Command3", "Text2",    "Command2", "Command5",
                           "Command6", "Command7", "Command1", "Command4"};
    for (const char* next : order) {
        press(GetFocus(), VK_TAB);
        EXPECT_EQ(GetFocus(), control(next)) << next;
    }
}

TEST_F(Program, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
    fs::create_directories(scratch_.site() / "other");
    start();
    {
        DirWindow w(*desktop_->shell, desktop_->reporter, main().hwnd());
        w.show();
        const std::wstring other = (scratch_.site() / "other").wstring();
        w.open_at(other.substr(0, 3), other);
        // The focus is on the tree and not on a button, so the key can close the window only by
        // way of the dialog manager's default and cancel buttons.
        SetFocus(w.control("Dir1"));
        press(GetFocus(), VK_RETURN);
        EXPECT_TRUE(w.done());
    }
    EXPECT_EQ(desktop_->shell->site_dir(), scratch_.site_dir() + "other\\");
    DirWindow w(*desktop_->shell, desktop_->reporter, main().hwnd());
    w.show();
    SetFocus(w.control("Dir1"));
    press(GetFocus(), VK_ESCAPE);
    EXPECT_TRUE(w.done());
    EXPECT_EQ(desktop_->shell->site_dir(), scratch_.site_dir() + "other\\");
    EXPECT_TRUE(sink_.messages.empty());
}

}  // namespace
}  // namespace lom::win
