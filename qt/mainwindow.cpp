/*
 * Builds the main window from a form description and turns its clicks and menu entries into calls
 * on the Shell. State comes back the other way: the Shell calls the observer set here, and
 * refresh() applies what main_form_shown() gives for each control. Builds and publishing turn the
 * build buttons off through toggler() while they run, and Escape or closing the window asks the
 * reporter to cancel them. Windows that do not block this one are made at first use and held in
 * guarded pointers, so one that Qt has deleted reads as null and is made again.
 */
#include "qt/mainwindow.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

#include "qt/builder.h"
#include "qt/dirwindow.h"
#include "qt/dpi.h"
#include "qt/emailfixwindow.h"
#include "qt/helpwindow.h"
#include "qt/newswindow.h"
#include "qt/renamewindow.h"
#include "qt/reporter.h"
#include "qt/resizerwindow.h"
#include "qt/text.h"
#include "shell/mainform.h"
#include "shell/shell.h"

namespace lom {

namespace {

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

// show() alone would leave a window that is already open behind the others; the other two calls
// bring it to the front and ask for the keyboard focus.
void bring_up(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

MainWindow::MainWindow(Shell& shell, qt::WindowReporter& reporter)
    : shell_(shell), reporter_(reporter) {
    // The order matters: the reporter is given label pointers that build_controls() sets, and
    // connectSlotsByName() finds only controls and actions that already exist.
    build_controls();
    build_menus();
    reporter_.set_parent(this);
    reporter_.set_displays(status_, pass_label_, directory_);
    QMetaObject::connectSlotsByName(this);
    // The function holds this window's address, so the shell must not call it once the window is
    // destroyed.
    shell_.set_observer([this] { refresh(); });
    refresh();
}

void MainWindow::build_controls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    qt::build_form(forms::main_form(), client);
    status_ = client->findChild<QLabel*>(qs("Label2"));
    pass_label_ = client->findChild<QLabel*>(qs("Label3"));
    directory_ = client->findChild<QLineEdit*>(qs("Text2"));

    // Escape stops a long build or group batch after the page or site it is writing.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(cancel, &QShortcut::activated, this, [this] {
        // With nothing running, Escape must leave the status line alone and make no request that
        // could reach the next build.
        if (!reporter_.busy()) return;
        reporter_.request_cancel();
        status_->setText(qs("Cancelling ..."));
    });
    status_->setToolTip(qs("Escape stops a running build after the page it is writing"));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // This only asks; it does not wait for the command, which ends by itself at its next check.
    if (reporter_.busy()) reporter_.request_cancel();
    QMainWindow::closeEvent(event);
}

void MainWindow::build_menus() {
    qt::build_menus(forms::main_form(), menuBar());
    // The jump entries all bear the same object name, so connecting by name could not tell them
    // apart. Each gets a function that carries its own "index" property.
    for (QAction* a : findChildren<QAction*>(qs("mnu_jumpto"))) {
        const int i = a->property("index").toInt();
        connect(a, &QAction::triggered, this, [this, i] { jumpto(i); });
        jump_items_.push_back(a);
    }
    // refresh() uses an entry's index as its position in this vector, so the order must be by
    // index and the indices must run from 0 without gaps.
    std::sort(jump_items_.begin(), jump_items_.end(), [](QAction* a, QAction* b) {
        return a->property("index").toInt() < b->property("index").toInt();
    });
}

// A twip is 1/1440 inch, so at 96 dpi 5580 twips are 372 pixels, and on a screen 1080 pixels high
// with its top at 0 the window goes to y = 708. With no screen it is not moved.
void MainWindow::place_on_screen() {
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect g = screen->geometry();
    move(g.left(), g.top() + g.height() -
                       qt::twips_to_pixels(forms::kMainFormAboveBottom, qt::logical_dpi(this)));
}

void MainWindow::refresh() {
    QWidget* client = centralWidget();
    // An entry with an index of 0 or more is a jump entry; the others are looked up by name, first
    // among the widgets and then among the actions, and a name found in neither is passed over. An
    // absent caption or enabled value leaves that property as it is, while visibility is set each
    // time.
    for (const Shown& shown : main_form_shown(shell_)) {
        const QString name = qt::to_qstring(shown.name);
        if (shown.index >= 0) {
            QAction* a = jump_items_.at(static_cast<std::size_t>(shown.index));
            if (shown.caption) a->setText(qt::plain_caption(*shown.caption));
            a->setVisible(shown.visible);
        } else if (auto* w = client->findChild<QWidget*>(name)) {
            if (shown.caption) {
                if (auto* l = qobject_cast<QLabel*>(w)) l->setText(qt::to_qstring(*shown.caption));
            }
            w->setVisible(shown.visible);
            if (shown.enabled) w->setEnabled(*shown.enabled);
        } else if (auto* a = findChild<QAction*>(name)) {
            if (shown.caption) a->setText(qt::plain_caption(*shown.caption));
            a->setVisible(shown.visible);
            if (shown.enabled) a->setEnabled(*shown.enabled);
        }
    }
}

void MainWindow::toggler(std::string_view state) {
    // The lookup's result is used unchecked, so each name in this list must exist in the form.
    for (std::string_view name : kTogglerButtons) {
        centralWidget()
            ->findChild<QWidget*>(qt::to_qstring(name))
            ->setEnabled(toggler_enables(state));
    }
}

// A command started while another runs comes back refused. It must then leave the buttons off,
// since the running command is still below it on the stack and turns them on when it ends.
template <typename Command>
void MainWindow::run_build(Command command) {
    toggler("off");
    const Summary s = command();
    // A refused command leaves the buttons to the one that runs.
    if (!s.refused) toggler("on");
}

void MainWindow::jumpto(int index) { shell_.jumpto(index); }

void MainWindow::convert_clipboard(ConvertMode mode) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // No result means the conversion was refused, and the clipboard keeps its text.
    if (auto out = shell_.convert(mode, qt::to_std_string(clipboard->text()))) {
        clipboard->setText(qt::to_qstring(*out));
    }
}

void MainWindow::on_Command1_clicked() {
    run_build([this] { return shell_.doit(); });
}
void MainWindow::on_Command10_clicked() {
    run_build([this] { return shell_.doit(); });
}
void MainWindow::on_Command11_clicked() {
    run_build([this] { return shell_.group(); });
}
void MainWindow::on_Command3_clicked() {
    // Stores the directory before closing, which the menu's quit entry does not do.
    shell_.store_dir(false);
    close();
}
void MainWindow::on_Command2_clicked() { shell_.edit_site_file("_template.txt"); }
void MainWindow::on_Command5_clicked() { shell_.edit_site_file("_html.txt"); }
void MainWindow::on_Command6_clicked() { shell_.dir1(); }
void MainWindow::on_Command8_clicked() { shell_.dir1(); }
void MainWindow::on_Command9_clicked() { shell_.dir2(); }
void MainWindow::on_Command7_clicked() { shell_.store_dir(true); }
void MainWindow::on_Command12_clicked() {
    // Without an address to publish to, the outside client is started instead and the buttons stay
    // as they are.
    if (!shell_.ftp_publishes()) {
        shell_.run_ftp();
        return;
    }
    toggler("off");
    shell_.publish([this](const std::string& who) -> std::optional<std::string> {
        bool ok = false;
        const QString password = QInputDialog::getText(
            this, qs("lom"), qs("Password for ") + qt::to_qstring(who) + qs(":"),
            QLineEdit::Password, QString(), &ok);
        // A dismissed prompt returns no value, which is distinct from an empty password that was
        // accepted.
        if (!ok) return std::nullopt;
        return qt::to_std_string(password);
    });
    toggler("on");
}
void MainWindow::on_Command4_clicked() {
    shell_.dirreset();
    DirWindow window(shell_, reporter_, this);
    // The window lives on the stack, as exec() returns only when it is closed.
    window.exec();
}

void MainWindow::on_mnu_kq_triggered() { shell_.companion(); }
void MainWindow::on_mnu_lc_triggered() { shell_.lower_case_names(); }
void MainWindow::on_mnu_rename_triggered() {
    if (!rename_) rename_ = new RenameWindow(shell_, reporter_, this);
    // Runs at each opening, also for a window kept from before.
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
// This mode converts at once without a window; open_mode() does not take it.
void MainWindow::on_mnu_ptop_triggered() { convert_clipboard(ConvertMode::kParagraphs); }
void MainWindow::on_mnu_tabpipe_triggered() { emailfix().open_mode(ConvertMode::kTabToPipe); }
void MainWindow::on_mnu_piclist_triggered() { shell_.picture_sizer(false); }
void MainWindow::on_mnu_picsizeimage_triggered() { shell_.picture_sizer(true); }
void MainWindow::on_mnu_NewYear_triggered() { shell_.toggle_new_year(); }
void MainWindow::on_mnu_sitemap_triggered() { shell_.site_map(); }
void MainWindow::on_mnu_singlehtml_triggered() {
    run_build([this] { return shell_.single_document(); });
}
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
