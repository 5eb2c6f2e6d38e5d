/*
 * Turns the main window's buttons and menu entries into calls of the shell, and shows the shell's
 * state through an observer that runs refresh. The tool windows are made at first use and kept,
 * except the directory window, which lives for one modal run. Messages can arrive while a command
 * is at work, so closing then only asks it to cancel and hides the window; run_build finishes the
 * close when its command has returned.
 */
#include "win/mainwindow.h"

#include <string>

#include "shell/mainform.h"
#include "shell/shell.h"
#include "win/clipboard.h"
#include "win/dirwindow.h"
#include "win/dpi.h"
#include "win/emailfixwindow.h"
#include "win/helpwindow.h"
#include "win/newswindow.h"
#include "win/renamewindow.h"
#include "win/reporter.h"
#include "win/resizerwindow.h"

namespace lom::win {

namespace {

// A window whose frame's close control discarded it is made afresh at its next use.
template <typename W>
W* alive(const std::unique_ptr<W>& w) {
    return w && w->hwnd() != nullptr ? w.get() : nullptr;
}

}  // namespace

MainWindow::MainWindow(Shell& shell, WindowReporter& reporter)
    : Window(forms::main_form(), nullptr), shell_(shell), reporter_(reporter) {
    reporter_.set_parent(hwnd());
    reporter_.set_displays(control("Label2"), control("Label3"), control("Text2"));
    // The observer holds this, so the destructor has to take it back before the window is gone.
    shell_.set_observer([this] { refresh(); });
    refresh();
}

MainWindow::~MainWindow() {
    shell_.set_observer(nullptr);
    reporter_.set_displays(nullptr, nullptr, nullptr);
    // Another window may have become the parent since; only this window's own handle is cleared.
    if (reporter_.parent() == hwnd()) reporter_.set_parent(nullptr);
}

RenameWindow* MainWindow::rename_window() const { return alive(rename_); }
ResizerWindow* MainWindow::resizer_window() const { return alive(resizer_); }
EmailFixWindow* MainWindow::emailfix_window() const { return alive(emailfix_); }
NewsWindow* MainWindow::news_window() const { return alive(news_); }
HelpWindow* MainWindow::help_window() const { return alive(help_); }

void MainWindow::place_on_screen() {
    HMONITOR monitor = MonitorFromWindow(hwnd(), MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return;
    // The whole monitor, taskbar included, not its work area. The window goes to the left edge
    // with its top a fixed distance, scaled by dpi, above the bottom; SWP_NOSIZE makes the two
    // zeros of the size count for nothing.
    const RECT& screen = info.rcMonitor;
    SetWindowPos(hwnd(), nullptr, screen.left,
                 screen.bottom - twips_to_pixels(forms::kMainFormAboveBottom, dpi()), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::refresh() {
    // The shell may report a change after the window has been destroyed but before this object is.
    if (hwnd() == nullptr) return;
    for (const Shown& shown : main_form_shown(shell_)) {
        if (has_control(shown.name)) {
            set_visible(shown.name, shown.visible);
            // A state or caption that is not set means no change, so what the control shows now is
            // kept.
            if (shown.enabled) set_enabled(shown.name, *shown.enabled);
            if (shown.caption) set_text(shown.name, *shown.caption);
        } else if (const MenuState* now = menu_entry(shown.name, shown.index)) {
            // set_menu_entry takes an entry's whole state, so the present one is copied and only
            // the given parts are changed.
            MenuState s = *now;
            s.visible = shown.visible;
            if (shown.enabled) s.enabled = *shown.enabled;
            if (shown.caption) s.caption = *shown.caption;
            set_menu_entry(shown.name, shown.index, s);
        }
    }
}

void MainWindow::toggler(std::string_view state) {
    for (std::string_view name : kTogglerButtons) set_enabled(name, toggler_enables(state));
}

template <typename Command>
void MainWindow::run_build(Command command) {
    // Before the command, since a click handled while it runs could otherwise start a second one.
    toggler("off");
    const Summary s = command();
    // The window can be destroyed by a message handled during the command; there are no buttons
    // left to set then.
    if (hwnd() == nullptr) return;
    // A refused command leaves the buttons to the one that runs.
    if (!s.refused) toggler("on");
    // Carries out a close that on_close put off. If a refused command returns here inside a
    // running one, the reporter is still busy and the close is left to the outer call.
    if (close_pending_ && !reporter_.busy()) finish_close();
}

void MainWindow::on_cancel() {
    // With no command running, Label2 must keep its text.
    if (!reporter_.busy()) return;
    reporter_.request_cancel();
    set_text("Label2", "Cancelling ...");
}

void MainWindow::on_close() {
    if (reporter_.busy()) {
        // The window goes once the command has ended after its page.
        reporter_.request_cancel();
        close_pending_ = true;
        // Hidden, not destroyed: the command still reports to this window's labels and text box.
        hide();
        return;
    }
    finish_close();
}

void MainWindow::finish_close() {
    close_pending_ = false;
    closed_ = true;
    hide();
    // Ends run_message_loop, but only where the program asked for it with set_quit_on_close;
    // otherwise the window is just hidden and marked closed.
    if (quit_on_close_) PostQuitMessage(0);
}

void MainWindow::convert_clipboard(ConvertMode mode) {
    const std::optional<std::string> text = clipboard_text(hwnd());
    // Nothing means that the clipboard could not be opened. A clipboard without text gives an
    // empty string, which goes on to the conversion.
    if (!text) {
        reporter_.message(nullptr, "Cannot open the clipboard");
        return;
    }
    // Without a result from the shell the clipboard keeps what it held.
    if (auto out = shell_.convert(mode, *text)) {
        if (!set_clipboard_text(hwnd(), *out)) {
            reporter_.message(nullptr, "Cannot put the text on the clipboard");
        }
    }
}

EmailFixWindow& MainWindow::emailfix() {
    // Replacing a window whose handle is gone also drops its form, so the mode it was in is lost.
    if (!alive(emailfix_)) emailfix_ = std::make_unique<EmailFixWindow>(shell_, reporter_, hwnd());
    return *emailfix_;
}

void MainWindow::on_control(const forms::Control& control, int code) {
    // Buttons send other codes as well, such as those for focus; they must not start a command.
    if (code != BN_CLICKED) return;
    const std::string_view n = control.name;
    if (n == "Command1" || n == "Command10") {
        run_build([this] { return shell_.doit(); });
    } else if (n == "Command11") {
        run_build([this] { return shell_.group(); });
    } else if (n == "Command3") {
        // Comes before the close, which may already post the quit message.
        shell_.store_dir(false);
        on_close();
    } else if (n == "Command2") {
        shell_.edit_site_file("_template.txt");
    } else if (n == "Command5") {
        shell_.edit_site_file("_html.txt");
    } else if (n == "Command6" || n == "Command8") {
        shell_.dir1();
    } else if (n == "Command9") {
        shell_.dir2();
    } else if (n == "Command7") {
        shell_.store_dir(true);
    } else if (n == "Command12" && shell_.ftp_publishes()) {
        // No password dialog here yet: keys, the agent and _netrc serve.
        toggler("off");
        // This call does not go through run_build, so the buttons are switched off and on around
        // it here.
        shell_.publish(nullptr);
        toggler("on");
    } else if (n == "Command12") {
        // Reached only when ftp_publishes() is false, so the order of the two Command12 branches
        // matters.
        shell_.run_ftp();
    } else if (n == "Command4") {
        // Comes before the window is made, as its constructor reads the shell's site directory.
        shell_.dirreset();
        DirWindow window(shell_, reporter_, hwnd());
        window.run();
    }
}

void MainWindow::on_menu(const forms::MenuEntry& entry) {
    const std::string_view n = entry.name;
    if (n == "mnu_jumpto") {
        // The jump entries share one name; the index tells which was chosen.
        shell_.jumpto(entry.index);
    } else if (n == "mnu_kq") {
        shell_.companion();
    } else if (n == "mnu_lc") {
        shell_.lower_case_names();
    } else if (n == "mnu_rename") {
        if (!alive(rename_)) rename_ = std::make_unique<RenameWindow>(shell_, reporter_, hwnd());
        // Runs at every choice of the entry, also when the window is still there from an earlier
        // one.
        rename_->renamefiles();
        rename_->show();
    } else if (n == "mnu_resizer") {
        if (!alive(resizer_)) resizer_ = std::make_unique<ResizerWindow>(reporter_, hwnd());
        resizer_->show();
    } else if (n == "mnu_dirfix") {
        shell_.fix_names();
    } else if (n == "mnu_addt") {
        shell_.add_thumbnail_marks();
    } else if (n == "openhtmls") {
        shell_.open_all("_html.txt");
    } else if (n == "mnu_alltemplates") {
        shell_.open_all("_template.txt");
    } else if (n == "mnu_editftplist") {
        shell_.edit_ftplist();
    } else if (n == "mnu_editftpbat") {
        shell_.edit_ftpbat();
    } else if (n == "menu_file_quit") {
        // The same way out as the frame's close control, so a running command is cancelled first.
        on_close();
    } else if (n == "mnu_editjump") {
        shell_.edit_jumplist();
    } else if (n == "mnu_reloadjumpto") {
        shell_.loadjumplist();
    } else if (n == "mnu_fixemail") {
        emailfix().convert_to_html();
    } else if (n == "mnu_news") {
        emailfix().open_mode(ConvertMode::kNews);
    } else if (n == "getnames") {
        emailfix().open_mode(ConvertMode::kGetNames);
    } else if (n == "mnu_cleanquotes") {
        emailfix().open_mode(ConvertMode::kCleanQuotes);
    } else if (n == "mnu_rs") {
        emailfix().open_mode(ConvertMode::kRs);
    } else if (n == "menu_js") {
        emailfix().open_mode(ConvertMode::kJs);
    } else if (n == "mnu_ptop") {
        // Converts the clipboard at once, without the converter window, whose open_mode does not
        // take this mode.
        convert_clipboard(ConvertMode::kParagraphs);
    } else if (n == "mnu_tabpipe") {
        emailfix().open_mode(ConvertMode::kTabToPipe);
    } else if (n == "mnu_piclist") {
        shell_.picture_sizer(false);
    } else if (n == "mnu_picsizeimage") {
        shell_.picture_sizer(true);
    } else if (n == "mnu_NewYear") {
        shell_.toggle_new_year();
    } else if (n == "mnu_sitemap") {
        shell_.site_map();
    } else if (n == "mnu_singlehtml") {
        // A menu entry, but run like the build buttons, so that they are off meanwhile and a close
        // put off is finished afterwards.
        run_build([this] { return shell_.single_document(); });
    } else if (n == "menu_utils_grab") {
        shell_.grab(GrabKind::kTitles);
    } else if (n == "grab_redirect") {
        shell_.grab(GrabKind::kRedirect);
    } else if (n == "mnu_graball") {
        shell_.grab(GrabKind::kAll);
    } else if (n == "mnu_graball_trim") {
        shell_.grab(GrabKind::kTrimmed);
    } else if (n == "mnu_newnews") {
        if (!alive(news_)) news_ = std::make_unique<NewsWindow>(shell_, reporter_, hwnd());
        news_->show();
    } else if (n == "menu_help") {
        if (!alive(help_)) help_ = std::make_unique<HelpWindow>(hwnd());
        help_->show();
    }
}

}  // namespace lom::win
