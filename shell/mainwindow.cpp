/*
 * Builds the main window's controls and menus in code and ties them to the shell, which does the
 * actual work. A click or menu choice reaches a slot through its object name, and the slot calls
 * the shell or opens a tool window. The shell answers a change by calling the observer, and
 * refresh() then reads its state again and sets the widgets to match. Builds go through
 * run_build(), which disables the main buttons meanwhile, and the reporter writes to the status,
 * pass and directory displays. Object names are thus part of the wiring, not mere labels.
 */
#include "shell/mainwindow.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include "converters/emailfixwindow.h"
#include "dirtools/dirwindow.h"
#include "dirtools/renamewindow.h"
#include "dirtools/resizerwindow.h"
#include "help/helpwindow.h"
#include "news/newswindow.h"
#include "shell/shell.h"
#include "ui/reporter.h"
#include "ui/text.h"
#include "ui/twips.h"

namespace lom {

namespace {

// Measures are in twips, 1440 to the inch. At 96 dpi fifteen twips make one pixel, so the client
// area is 290 by 143 pixels.
constexpr int kClientWidth = 4350;
constexpr int kClientHeight = 2145;
constexpr int kDistanceFromBottom = 5580;
constexpr double kControlFontPoints = 7.5;

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

// show() alone does not bring forward a window that is already open behind another, so it is
// raised and activated as well.
void bring_up(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

// A menu caption shows "&" as it is; Qt would take a single one for a shortcut mark.
QString menu_caption(const std::string& text) {
    QString s = ui::to_qstring(text);
    s.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return s;
}

}  // namespace

// The order matters. The displays handed to the reporter are created by build_controls(), and
// connectSlotsByName() finds only children that already exist and have their names. refresh() uses
// the widgets and the jump entries, so it comes after both build steps; the call at the end brings
// the window to the shell's present state without waiting for a change.
MainWindow::MainWindow(Shell& shell, ui::WindowReporter& reporter)
    : shell_(shell), reporter_(reporter) {
    setWindowTitle(qs("LOM"));
    build_controls();
    build_menus();
    reporter_.set_parent(this);
    reporter_.set_displays(status_, pass_label_, directory_);
    // Connects each slot named on_NAME_SIGNAL to the child object called NAME, so
    // on_Command1_clicked belongs to "Command1". Renaming just one side still compiles, but the
    // button or entry then does nothing.
    QMetaObject::connectSlotsByName(this);
    shell_.set_observer([this] { refresh(); });
    refresh();
}

void MainWindow::build_controls() {
    auto* client = new QWidget(this);
    client->setObjectName(qs("Form1"));
    const double dpi = ui::logical_dpi(this);
    client->setFixedSize(ui::twips_to_pixels(kClientWidth, dpi),
                         ui::twips_to_pixels(kClientHeight, dpi));
    setCentralWidget(client);
    // The places were drawn for an 8-point dialog font; a larger default font would cut
    // captions such as "Choose directory".
    QFont small = client->font();
    small.setPointSizeF(kControlFontPoints);
    client->setFont(small);

    auto button = [&](const char* name, const char* caption, QRect place, bool visible,
                      bool enabled) {
        auto* b = new QPushButton(qs(caption), client);
        b->setObjectName(qs(name));
        b->setGeometry(place);
        b->setVisible(visible);
        b->setEnabled(enabled);
        b->setAutoDefault(false);
        return b;
    };
    auto label = [&](const char* name, const char* caption, QRect place) {
        auto* l = new QLabel(qs(caption), client);
        l->setObjectName(qs(name));
        l->setGeometry(place);
        return l;
    };
    // Takes left, top, width and height in twips, so the numbers below stay the same at any
    // resolution.
    auto at = [dpi](int l, int t, int w, int h) { return ui::twips_rect(l, t, w, h, dpi); };

    // "Do it!" shares its place with the pair "do one" and "group": it ends at 120 + 1455 = 1575,
    // and so does "group" at 960 + 615. refresh() shows either the one or the pair, never both.
    do_it_ = button("Command1", "Do it!", at(120, 120, 1455, 375), true, true);
    do_one_ = button("Command10", "do one", at(120, 120, 735, 375), false, true);
    group_ = button("Command11", "group", at(960, 120, 615, 375), false, true);
    choose_dir_ = button("Command4", "Choose directory", at(1680, 120, 1335, 375), true, true);
    // In a main window this does not make Enter press the button, as Qt handles default buttons
    // only in dialogs. The shortcuts below do that.
    choose_dir_->setDefault(true);
    exit_ = button("Command3", "Exit", at(3120, 120, 1095, 375), true, true);
    current_dir_label_ = label("Label1", "Current directory:", at(120, 600, 1575, 255));
    new_year_label_ = label("Label4", "", at(3240, 600, 975, 255));
    directory_ = new QLineEdit(client);
    directory_->setObjectName(qs("Text2"));
    directory_->setGeometry(at(120, 840, 4095, 285));
    directory_->setReadOnly(true);
    template_ = button("Command2", "template", at(120, 1200, 855, 375), true, true);
    content_ = button("Command5", "content", at(1080, 1200, 855, 375), true, true);
    // The same arrangement as above: "Dir window" gives way to "Dir 1" and "Dir 2" when the shell
    // has a directory pair.
    dir_window_ = button("Command6", "Dir window", at(2040, 1200, 975, 375), true, true);
    dir1_ = button("Command8", "Dir 1", at(2040, 1200, 495, 375), false, true);
    dir2_ = button("Command9", "Dir 2", at(2640, 1200, 495, 375), false, true);
    store_dir_ = button("Command7", "Store dir", at(3240, 1200, 975, 375), true, true);
    status_ = label("Label2", " Change directory or \"do it\"", at(120, 1680, 3855, 255));
    pass_label_ = label("Label3", "", at(3720, 1680, 495, 255));
    // Lies over the pass label (3720 to 4215) and the right end of the status line, which reaches
    // 3975. Being created after them, it is stacked on top while it is visible.
    ftp_ = button("Command12", "FTP", at(3480, 1680, 735, 255), false, false);

    // Enter presses the default button, as in a dialog.
    for (QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* enter = new QShortcut(key, this);
        connect(enter, &QShortcut::activated, this, [this] {
            if (choose_dir_->isEnabled()) choose_dir_->click();
        });
    }
    // Escape stops a long build or group batch after the page or site it is writing.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // run_build() waits for its command to return, so this can run during a build only if events
    // are handled along the way. It merely makes a request; the build stops when it next looks at
    // it. With nothing running, Escape has no effect.
    connect(cancel, &QShortcut::activated, this, [this] {
        if (!reporter_.busy()) return;
        reporter_.request_cancel();
        status_->setText(qs("Cancelling ..."));
    });
    status_->setToolTip(qs("Escape stops a running build after the page it is writing"));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // "Exit" is disabled during a build, but the menu's "Quit" and the window frame still lead
    // here. The close itself is not held back until the build has stopped.
    if (reporter_.busy()) reporter_.request_cancel();
    QMainWindow::closeEvent(event);
}

void MainWindow::build_menus() {
    // The name given here is what connectSlotsByName() looks for, so it must agree with the slot's
    // name. The caption goes to Qt unchanged, which is why a visible "&" is written "&&" in "Grab
    // && redirect".
    auto item = [this](QMenu* menu, const char* name, const char* caption, bool enabled = true) {
        QAction* a = menu->addAction(qs(caption));
        a->setObjectName(qs(name));
        a->setEnabled(enabled);
        return a;
    };
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(qs(name));
    };

    QMenu* file = menuBar()->addMenu(qs("File"));
    companion_ = item(file, "mnu_kq", "Tallowby");
    item(file, "mnu_lc", "l/c dir");
    item(file, "mnu_rename", "Rename files");
    item(file, "mnu_dirfix", "Fix names");
    item(file, "mnu_addt", "add \"_t.gif\"");
    item(file, "mnu_resizer", "Calculate dimensions");
    open_htmls_ = item(file, "openhtmls", "Open all html.txt");
    open_templates_ = item(file, "mnu_alltemplates", "Open all templates");
    separator(file, "mnu_ptop2");
    item(file, "mnu_editftplist", "Edit FTP list");
    item(file, "mnu_editftpbat", "Edit FTP bat file");
    separator(file, "mnu_dash");
    item(file, "menu_file_quit", "Quit");

    QMenu* jump = menuBar()->addMenu(qs("Jump to"));
    // All the entries are created once and stay hidden until refresh() gives them a label. They
    // share one object name, which the connection by name could not tell apart, so each gets its
    // own connection with its index captured by value.
    for (int i = 0; i < kMaxJumpEntries; ++i) {
        QAction* a = item(jump, "mnu_jumpto", "jumpitem");
        a->setProperty("index", i);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { jumpto(i); });
        jump_items_.push_back(a);
    }
    separator(jump, "mnu_rule");
    item(jump, "mnu_editjump", "Edit Jump to list");
    item(jump, "mnu_reloadjumpto", "Reload Jump to list");

    QMenu* utils = menuBar()->addMenu(qs("Utils"));
    item(utils, "mnu_fixemail", "Convert to HTML");
    item(utils, "mnu_news", "News header");
    item(utils, "getnames", "Extract name fields");
    item(utils, "mnu_cleanquotes", "Clean quotes etc.");
    item(utils, "mnu_rs", "Make x=rs(\"x\") from tab delim");
    item(utils, "menu_js", "make into js write");
    item(utils, "mnu_ptop", "<p>...</p>");
    item(utils, "mnu_tabpipe", "Tab to Pipe");
    item(utils, "mnu_piclist", "picture sizer");
    item(utils, "mnu_picsizeimage", "picture sizer (images)");
    item(utils, "mnu_NewYear", "Toggle New Year");
    item(utils, "mnu_sitemap", "Assemble Site Map");
    item(utils, "mnu_singlehtml", "Create single html");

    QMenu* grab = menuBar()->addMenu(qs("Grab"));
    item(grab, "mnu_newnews", "New News");
    item(grab, "menu_utils_grab", "Grab titles");
    item(grab, "grab_redirect", "Grab && redirect");
    item(grab, "mnu_graball", "Grab all");
    item(grab, "mnu_graball_trim", "Grab all trimmed");

    // An action placed directly on the menu bar, so a click triggers it without opening a menu.
    QAction* help = menuBar()->addAction(qs("Help"));
    help->setObjectName(qs("menu_help"));
}

void MainWindow::place_on_screen() {
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect g = screen->geometry();
    // The top edge is placed a fixed distance above the bottom of the screen. On a screen 1080
    // pixels high at 96 dpi, 5580 twips are 372 pixels, so the window starts 708 pixels down.
    // Adding g.left() and g.top() keeps it on its own screen where there are several.
    move(g.left(),
         g.top() + g.height() - ui::twips_to_pixels(kDistanceFromBottom, ui::logical_dpi(this)));
}

// Sets each state in both directions from what the shell says now, so it can run any number of
// times and keeps nothing from the last run. It changes only the visibility of the build buttons:
// their enabled state belongs to toggler(), and setting it here could enable them during a build.
void MainWindow::refresh() {
    const bool group = shell_.group_present();
    do_it_->setVisible(!group);
    do_one_->setVisible(group);
    group_->setVisible(group);
    open_htmls_->setEnabled(group);
    open_templates_->setEnabled(group);

    const bool pair = shell_.dir_pair();
    dir_window_->setVisible(!pair);
    dir1_->setVisible(pair);
    dir2_->setVisible(pair);

    ftp_->setVisible(shell_.ftp_shown());
    ftp_->setEnabled(shell_.ftp_enabled());
    new_year_label_->setText(ui::to_qstring(shell_.new_year_caption()));
    companion_->setEnabled(shell_.companion_set());

    const std::vector<JumpEntry>& jumps = shell_.jumps();
    // Goes over the menu entries rather than the list, so that entries left from a longer list are
    // hidden. With two jumps, entries 0 and 1 are shown and the rest are not; a list longer than
    // the menu is cut at its end.
    for (std::size_t i = 0; i < jump_items_.size(); ++i) {
        const bool used = i < jumps.size();
        if (used) jump_items_[i]->setText(menu_caption(jumps[i].label));
        jump_items_[i]->setVisible(used);
    }
}

void MainWindow::toggler(std::string_view state) {
    const bool on = state != "off";
    // Hidden buttons are switched too, so a button that refresh() brings up during a build is
    // already disabled.
    for (QPushButton* b : {do_it_, do_one_, group_, exit_}) b->setEnabled(on);
}

// Runs a command that returns a Summary, with the build buttons disabled until it is done. The
// toggler does not disable menu entries, so "Create single html" can be chosen while a build runs.
// If the shell refuses that second command, this call returns without enabling anything, and the
// call that is still running enables the buttons when it ends.
template <typename Command>
void MainWindow::run_build(Command command) {
    toggler("off");
    const Summary s = command();
    // A refused command leaves the buttons to the one that runs.
    if (!s.refused) toggler("on");
}

// Looks the entry up at the time of the click, so a reloaded list counts at once. An index without
// an entry, such as 2 in a list of two, does nothing.
void MainWindow::jumpto(int index) {
    const std::vector<JumpEntry>& jumps = shell_.jumps();
    if (index >= 0 && static_cast<std::size_t>(index) < jumps.size()) {
        shell_.switchto(jumps[static_cast<std::size_t>(index)].path);
    }
}

void MainWindow::convert_clipboard(ConvertMode mode) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // When the conversion returns nothing, the clipboard keeps its content. Otherwise the result
    // replaces it as plain text, and other formats it held are gone.
    if (auto out = shell_.convert(mode, ui::to_std_string(clipboard->text()))) {
        clipboard->setText(ui::to_qstring(*out));
    }
}

void MainWindow::on_Command1_clicked() {
    run_build([this] { return shell_.doit(); });
}
// Runs the same command as "Do it!"; only the caption differs, to set it apart from "group" beside
// it.
void MainWindow::on_Command10_clicked() {
    run_build([this] { return shell_.doit(); });
}
void MainWindow::on_Command11_clicked() {
    run_build([this] { return shell_.group(); });
}
// Stores the directory before closing. "Quit" in the File menu calls close() alone and does not
// pass through here.
void MainWindow::on_Command3_clicked() {
    shell_.store_dir(false);
    close();
}
void MainWindow::on_Command2_clicked() { shell_.edit_site_file("_template.txt"); }
void MainWindow::on_Command5_clicked() { shell_.edit_site_file("_html.txt"); }
void MainWindow::on_Command6_clicked() { shell_.dir1(); }
// The same command as "Dir window", whose place this button takes when there is a pair.
void MainWindow::on_Command8_clicked() { shell_.dir1(); }
void MainWindow::on_Command9_clicked() { shell_.dir2(); }
void MainWindow::on_Command7_clicked() { shell_.store_dir(true); }
void MainWindow::on_Command12_clicked() { shell_.run_ftp(); }
void MainWindow::on_Command4_clicked() {
    // The reset comes before the dialog is built on the shell. exec() then blocks until the dialog
    // is closed, so the local object lives long enough.
    shell_.dirreset();
    DirWindow window(shell_, reporter_, this);
    window.exec();
}

void MainWindow::on_mnu_kq_triggered() { shell_.companion(); }
void MainWindow::on_mnu_lc_triggered() { shell_.lower_case_names(); }
void MainWindow::on_mnu_rename_triggered() {
    // Created on first use and reused while the pointer is set. renamefiles() runs on each call,
    // even when the window is already open.
    if (!rename_) rename_ = new RenameWindow(shell_, reporter_, this);
    rename_->renamefiles();
    bring_up(rename_);
}
void MainWindow::on_mnu_resizer_triggered() {
    if (!resizer_) resizer_ = new ResizerWindow(reporter_, this);
    bring_up(resizer_);
}
void MainWindow::on_mnu_dirfix_triggered() { shell_.fix_names(); }
void MainWindow::on_mnu_addt_triggered() { shell_.add_thumbnail_marks(); }
void MainWindow::on_openhtmls_triggered() { shell_.open_all("_html.txt"); }
void MainWindow::on_mnu_alltemplates_triggered() { shell_.open_all("_template.txt"); }
void MainWindow::on_mnu_editftplist_triggered() { shell_.edit_ftplist(); }
void MainWindow::on_mnu_editftpbat_triggered() { shell_.edit_ftpbat(); }
void MainWindow::on_menu_file_quit_triggered() { close(); }
void MainWindow::on_mnu_editjump_triggered() { shell_.edit_jumplist(); }
void MainWindow::on_mnu_reloadjumpto_triggered() { shell_.loadjumplist(); }
// One window serves several entries of the Utils menu; it is created by whichever is chosen first,
// and a later choice switches that same window to another mode.
EmailFixWindow& MainWindow::emailfix() {
    if (!emailfix_) emailfix_ = new EmailFixWindow(shell_, reporter_, this);
    return *emailfix_;
}
void MainWindow::on_mnu_fixemail_triggered() { emailfix().convert_to_html(); }
void MainWindow::on_mnu_news_triggered() { emailfix().open_mode(ConvertMode::kNews); }
void MainWindow::on_getnames_triggered() { emailfix().open_mode(ConvertMode::kGetNames); }
void MainWindow::on_mnu_cleanquotes_triggered() { emailfix().open_mode(ConvertMode::kCleanQuotes); }
void MainWindow::on_mnu_rs_triggered() { emailfix().open_mode(ConvertMode::kRs); }
void MainWindow::on_menu_js_triggered() { emailfix().open_mode(ConvertMode::kJs); }
// Unlike its neighbours, this one opens no window and converts the clipboard in place.
void MainWindow::on_mnu_ptop_triggered() { convert_clipboard(ConvertMode::kParagraphs); }
void MainWindow::on_mnu_tabpipe_triggered() { emailfix().open_mode(ConvertMode::kTabToPipe); }
void MainWindow::on_mnu_piclist_triggered() { shell_.picture_sizer(false); }
void MainWindow::on_mnu_picsizeimage_triggered() { shell_.picture_sizer(true); }
void MainWindow::on_mnu_NewYear_triggered() { shell_.toggle_new_year(); }
void MainWindow::on_mnu_sitemap_triggered() { shell_.site_map(); }
void MainWindow::on_mnu_singlehtml_triggered() {
    // Goes through run_build() like the buttons, because it also returns a Summary that may be
    // refused.
    run_build([this] { return shell_.single_document(); });
}
// The grab commands do not use run_build(), so the build buttons stay as they are.
void MainWindow::on_menu_utils_grab_triggered() { shell_.grab(GrabKind::kTitles); }
void MainWindow::on_grab_redirect_triggered() { shell_.grab(GrabKind::kRedirect); }
void MainWindow::on_mnu_graball_triggered() { shell_.grab(GrabKind::kAll); }
void MainWindow::on_mnu_graball_trim_triggered() { shell_.grab(GrabKind::kTrimmed); }
void MainWindow::on_mnu_newnews_triggered() {
    if (!news_) news_ = new NewsWindow(shell_, reporter_, this);
    bring_up(news_);
}
void MainWindow::on_menu_help_triggered() {
    if (!help_) help_ = new HelpWindow(this);
    bring_up(help_);
}

}  // namespace lom
