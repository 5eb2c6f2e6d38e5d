// The main window driven as a user would: buttons and menu entries found by their control names,
// message boxes replaced by a recorder, outside programs by a script that records its arguments.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "generator/build.h"
#include "qt/desktop.h"
#include "qt/dirwindow.h"
#include "qt/testing.h"
#include "qt/text.h"

namespace lom {
namespace {

using qttesting::read_file;
using qttesting::RecordingSink;
using qttesting::write_file;

namespace stdfs = std::filesystem;

const char* const kTemplate = "top\r\n<!--BODY HERE-->\r\nbottom\r\n";
// Two pages, so a build writes one.htm and two.htm and reports "2 files written"; several tests
// below rest on these names and this count.
const char* const kTwoPages =
    "@FILE = one\r\n@TITLE = One\r\nx\r\n@FILE = two\r\n@TITLE = Two\r\ny\r\n";

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> tmp_;
    // Both end in a slash, so file names are simply appended.
    std::string root_, config_;
    RecordingSink sink_;
    std::unique_ptr<Desktop> desktop_;

    // Makes a site with both files a build needs and returns its path with the closing slash, the
    // form in which site_dir() gives it back.
    std::string site(const std::string& name, const std::string& html = kTwoPages) {
        const std::string dir = root_ + name + "/";
        write_file(dir + "_template.txt", kTemplate);
        write_file(dir + "_html.txt", html);
        return dir;
    }
    Desktop& open(const std::optional<std::string>& dir) {
        // The new Desktop is complete before the assignment destroys the old one, so on a second
        // call in one test both exist for a moment.
        desktop_ = std::make_unique<Desktop>(sink_, dir);
        desktop_->window->show();
        return *desktop_;
    }
    template <typename T>
    T* find(const char* name) {
        T* w = desktop_->window->findChild<T*>(QString::fromUtf8(name));
        // Stops the whole run and names the missing control; a null pointer returned from here
        // would crash the caller without saying which name was wrong.
        if (w == nullptr) qFatal("no control %s", name);
        return w;
    }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    void trigger(const char* name) { find<QAction>(name)->trigger(); }
    std::string site_dir() { return desktop_->shell->site_dir(); }
    // A fake editor that writes each call's arguments, one a line, to its own file.
    std::string fake_program(const std::string& name) {
        const std::string log = root_ + name + " calls/";
        // Made before any call, because calls() walks this directory and directory_iterator throws
        // if it is missing.
        stdfs::create_directories(log);
        // The blank in the directory's name makes the test cover a program path with blanks as
        // well.
        const std::string path = root_ + "bin dir/" + name;
        // The shell's process number names the file, so calls do not overwrite each other.
        // Arguments go to a .tmp file that is renamed when complete, so a finished name holds the
        // whole list.
        write_file(path, "#!/bin/sh\nf=\"" + log +
                             "$$\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$f.tmp\"; "
                             "done\nmv \"$f.tmp\" \"$f\"\n");
        // A file just written has no execute permission, and without it the script could not be
        // started.
        stdfs::permissions(path, stdfs::perms::owner_all);
        return path;
    }
    // A multiset, because programs started together may finish in any order and two calls with
    // equal arguments must count as two.
    std::multiset<std::string> calls(const std::string& name) {
        std::multiset<std::string> out;
        const std::string log = root_ + name + " calls/";
        for (const auto& e : stdfs::directory_iterator(log)) {
            // A .tmp file belongs to a call that is still writing.
            if (e.path().extension() != ".tmp") out.insert(read_file(e.path().string()));
        }
        return out;
    }
    int call_count(const std::string& name) { return static_cast<int>(calls(name).size()); }

  private slots:
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp_->isValid());
        root_ = qt::to_std_string(tmp_->path()) + "/";
        config_ = root_ + "config/";
        stdfs::create_directories(config_);
        stdfs::create_directories(root_ + "home");
        // Set before a test makes its Desktop, so the program works in this test's own directories
        // and leaves the user's settings and home alone.
        qputenv("LOM_HOME", QByteArray::fromStdString(config_));
        qputenv("HOME", QByteArray::fromStdString(root_ + "home"));
        // An editor that is there, so that the start-up check stays quiet.
        write_file(config_ + "settings.ini", "editor = true\r\n");
        // This directory holds no lom.ini, and one in the start directory would be preferred to
        // the configuration directory's.
        stdfs::current_path(root_);
        sink_.messages.clear();
    }
    void cleanup() {
        // The Desktop goes while its files still exist, and the process leaves the temporary
        // directory before that is removed.
        desktop_.reset();
        stdfs::current_path("/");
        tmp_.reset();
    }

    void start_up_precedence() {
        const std::string a = site("site a"), b = site("site b"), start = root_ + "start/";
        stdfs::create_directories(start);
        struct Case {
            const char* what;
            std::optional<std::string> argument;
            bool start_ini, config_ini;
            std::string site, settings;
        } cases[] = {
            {"argument first", a, true, true, a, config_ + "lom.ini"},
            {"start directory's lom.ini", std::nullopt, true, true, b, start + "lom.ini"},
            {"configuration directory's", std::nullopt, false, true, a, config_ + "lom.ini"},
            {"none: the root", std::nullopt, false, false, "/", config_ + "lom.ini"},
        };
        for (const Case& c : cases) {
            // Both files go before each case, so a row does not inherit one from the row before.
            // Removing a file that is not there is no error.
            stdfs::remove(start + "lom.ini");
            stdfs::remove(config_ + "lom.ini");
            // The start directory's file names b and the configuration directory's names a, so the
            // site that opens tells which of the two was read.
            if (c.start_ini) write_file(start + "lom.ini", b + "\r\n");
            if (c.config_ini) write_file(config_ + "lom.ini", a + "\r\n");
            stdfs::current_path(start);
            open(c.argument);
            QVERIFY2(site_dir() == c.site, c.what);
            // In the first row the argument wins over both files, and the settings file is then
            // the configuration directory's although the start directory has one too.
            QVERIFY2(desktop_->shell->settings_file() == c.settings, c.what);
            // The site is the file system's root; the process's own directory stays.
            QVERIFY2(stdfs::current_path().string() + "/" == start, c.what);
            QVERIFY2(!find<QLineEdit>("Text2")->text().isEmpty(), c.what);
        }
        // Even the start without any site stays quiet.
        QCOMPARE(sink_.messages, QStringList());
    }

    void exit_writes_settings_quit_and_close_do_not() {
        const std::string a = site("a");
        open(a);
        trigger("menu_file_quit");
        QVERIFY(!stdfs::exists(config_ + "lom.ini"));
        open(a);
        desktop_->window->close();
        QVERIFY(!stdfs::exists(config_ + "lom.ini"));
        // The exit button comes last, because the lom.ini it writes would spoil the two checks
        // above that no such file exists.
        open(a);
        QTest::mouseClick(button("Command3"), Qt::LeftButton);
        QCOMPARE(read_file(config_ + "lom.ini"), a + "\r\n");
        QVERIFY(!desktop_->window->isVisible());
    }

    void group_file_switches_the_build_buttons() {
        const std::string home = site("home"), plain = site("plain");
        write_file(home + "_group.txt", "sub\r\n");
        // The plain site stands first in the list, so triggering the first jump entry leaves the
        // site that has a group file for one that has none.
        write_file(config_ + "lomjump.ini", "plain|" + plain + "\r\nhome|" + home + "\r\n");
        open(home);
        // With a group file Command10 and Command11 take the place of Command1; the jump below
        // turns this round.
        QVERIFY(!button("Command1")->isVisible());
        QVERIFY(button("Command10")->isVisible());
        QVERIFY(button("Command11")->isVisible());
        QVERIFY(find<QAction>("openhtmls")->isEnabled());
        QVERIFY(find<QAction>("mnu_alltemplates")->isEnabled());
        desktop_->window->findChildren<QAction*>(QStringLiteral("mnu_jumpto"))[0]->trigger();
        QCOMPARE(site_dir(), plain);
        QVERIFY(button("Command1")->isVisible());
        QVERIFY(!button("Command10")->isVisible());
        QVERIFY(!button("Command11")->isVisible());
        QVERIFY(!find<QAction>("openhtmls")->isEnabled());
        QVERIFY(!find<QAction>("mnu_alltemplates")->isEnabled());
    }

    void new_year_toggle_and_group() {
        const std::string home = site("home");
        // An empty line names no member, so the group button shows but the batch has only the home
        // site to build.
        write_file(home + "_group.txt", "\r\n");
        open(home);
        QLabel* label = find<QLabel>("Label4");
        trigger("mnu_NewYear");
        QCOMPARE(label->text(), QStringLiteral("EOY ON!"));
        trigger("mnu_NewYear");
        QCOMPARE(label->text(), QString());
        // The first two triggers show the switch going on and off; this third one leaves it on, so
        // the group run has something to turn off.
        trigger("mnu_NewYear");
        QTest::mouseClick(button("Command11"), Qt::LeftButton);
        QCOMPARE(label->text(), QString());
        QVERIFY(!desktop_->shell->new_year());
        QVERIFY(button("Command11")->isEnabled());
        QVERIFY(stdfs::exists(home + "one.htm"));
    }

    void build_shows_count_and_dir_pair_after_a_server_directory() {
        // The @ASP line sends the pages to the site's "asp" directory with the ending .asp, as the
        // last check shows.
        const std::string s = site("asp site", std::string("@ASP = asp\r\n") + kTwoPages);
        stdfs::create_directories(s + "asp");
        open(s);
        QVERIFY(button("Command6")->isVisible());
        QVERIFY(!button("Command8")->isVisible());
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QCOMPARE(sink_.messages, QStringList());
        QCOMPARE(find<QLabel>("Label2")->text(), QStringLiteral("2 files written"));
        // Command6 stands alone until the build has read the server directory from the site's
        // text; after that the pair Command8 and Command9 replaces it.
        QVERIFY(!button("Command6")->isVisible());
        QVERIFY(button("Command8")->isVisible());
        QVERIFY(button("Command9")->isVisible());
        QVERIFY(stdfs::exists(s + "asp/one.asp"));
    }

    void build_with_errors_leaves_the_window_usable() {
        const std::string s = root_ + "broken/";
        // Only the page list is written. Without a _template.txt the build has to report an error.
        write_file(s + "_html.txt", kTwoPages);
        open(s);
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QCOMPARE(sink_.messages.size(), 1);
        // A build that fails has still run, which is not the same as being refused, so all four
        // buttons must be on again.
        for (const char* name : {"Command1", "Command10", "Command11", "Command3"}) {
            QVERIFY2(button(name)->isEnabled(), name);
        }
    }

    void escape_stops_a_build_and_the_next_one_runs_whole() {
        std::string many;
        // Enough pages that the build lets events run well before the last one is written.
        for (int k = 1; k <= 200; ++k) {
            many += "@FILE = p" + std::to_string(k) + "\r\n@TITLE = P\r\nx\r\n";
        }
        const std::string s = site("many", many);
        open(s);
        desktop_->window->activateWindow();
        // A window shortcut acts only in the active window, so the key presses below need this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(desktop_->window.get()));
        // Escape outside a build does nothing.
        QTest::keyClick(desktop_->window.get(), Qt::Key_Escape);
        // The first events the build lets run press Escape.
        QTimer::singleShot(0, desktop_->window.get(),
                           [this] { QTest::keyClick(desktop_->window.get(), Qt::Key_Escape); });
        // The click returns only when the build is over, which is why the Escape had to be queued
        // before it.
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        const QString status = find<QLabel>("Label2")->text();
        QVERIFY2(status.endsWith(QStringLiteral("; cancelled")), qPrintable(status));
        // The last page is missing, so the build did stop early and did not merely change its
        // status text.
        QVERIFY(!stdfs::exists(s + "p200.htm"));
        QVERIFY(button("Command1")->isEnabled());
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        // The full count shows that the earlier request to cancel did not carry over into this
        // build.
        QCOMPARE(find<QLabel>("Label2")->text(), QStringLiteral("200 files written"));
        QCOMPARE(sink_.messages, QStringList());
    }

    // The status line and the directory box change at the screen's pace during a batch, and
    // what they show at its end is its last status and the home directory.
    void a_group_batch_ends_with_its_last_status_and_the_home_directory() {
        std::string many;
        // Home has 300 pages and the member 2, so the status left at the end tells which site
        // reported last: "2 files written" can only come from the member.
        for (int k = 1; k <= 300; ++k) {
            many += "@FILE = p" + std::to_string(k) + "\r\n@TITLE = P\r\nx\r\n";
        }
        const std::string home = site("home", many);
        site("home/member with a long name to be shortened", kTwoPages);
        write_file(home + "_group.txt", "member with a long name to be shortened\r\n");
        open(home);
        QTest::mouseClick(button("Command11"), Qt::LeftButton);
        QCOMPARE(sink_.messages, QStringList());
        QCOMPARE(find<QLabel>("Label2")->text(), QStringLiteral("2 files written"));
        // During the batch the box may show the member's directory; at the end it must hold the
        // home directory again, in its shortened form.
        QCOMPARE(find<QLineEdit>("Text2")->text(), qt::to_qstring(shortdir(home)));
        QVERIFY(stdfs::exists(home + "p300.htm"));
        // Command10 builds the home site alone, hence 300 and not the member's 2.
        QTest::mouseClick(button("Command10"), Qt::LeftButton);
        QCOMPARE(find<QLabel>("Label2")->text(), QStringLiteral("300 files written"));
    }

    void toggler_only_exact_off_disables() {
        open(site("a"));
        // The comparison is exact, so a capital letter makes this an enabling call.
        desktop_->window->toggler("Off");
        QVERIFY(button("Command1")->isEnabled());
        desktop_->window->toggler("off");
        for (const char* name : {"Command1", "Command10", "Command11", "Command3"}) {
            QVERIFY2(!button(name)->isEnabled(), name);
        }
        // This button is not one of those that toggler() switches.
        QVERIFY(button("Command7")->isEnabled());
        desktop_->window->toggler("on");
        QVERIFY(button("Command3")->isEnabled());
    }

    void ftp_button_shown_then_enabled_by_a_build() {
        const std::string s = site("ftp site");
        // An entry is the site's path, a bar and a command. The command is written once for each
        // file, with @@ replaced by the file's name, so two pages give the two lines checked
        // below.
        write_file(config_ + "ftplist.txt", s + "|put -O ftp://h/up @@\r\n");
        open(s);
        QPushButton* ftp = button("Command12");
        QVERIFY(ftp->isVisible());
        // The list names this site, so the button shows, but it stays off until a build has run.
        QVERIFY(!ftp->isEnabled());
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QVERIFY(ftp->isEnabled());
        QCOMPARE(read_file(config_ + "guestout2.bat"),
                 "put -O ftp://h/up one.htm\r\nput -O ftp://h/up two.htm\r\n");
    }

    void ftp_button_publishes_to_an_address() {
        const std::string s = site("publish site");
        // A port that was free a moment ago: nothing answers there.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port asks the system to choose a free one, and getsockname() then reads back
        // which it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
        QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0);
        ::close(fd);
        const std::string address = "ftp://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/up";
        // The entry is a bare address without a command, which makes the button publish by itself.
        write_file(config_ + "ftplist.txt", s + "|" + address + "\r\n");
        open(s);
        QPushButton* ftp = button("Command12");
        QVERIFY(ftp->isVisible());
        QTest::mouseClick(button("Command1"), Qt::LeftButton);
        QVERIFY(ftp->isEnabled());
        // Drops anything reported so far, so the count below is the publisher's alone.
        sink_.messages.clear();
        QTest::mouseClick(ftp, Qt::LeftButton);
        // The publisher ran, not the outside client: no batch line, and its message names the
        // first file and the server (the rest is the connection's own words).
        QCOMPARE(read_file(config_ + "guestout2.bat"), address + "\r\n");
        // One message for two pages: the failure on the first file ends the attempt.
        QCOMPARE(sink_.messages.size(), 1);
        const QString want = qt::to_qstring("Cannot send " + s + "one.htm to " + address + ": ");
        QVERIFY2(sink_.messages[0].startsWith(want), qPrintable(sink_.messages[0]));
        QVERIFY(button("Command1")->isEnabled());
        // A failed attempt must also end the busy state, or Escape would go on asking for a
        // cancel.
        QVERIFY(!desktop_->reporter.busy());

        // Where there is nothing to send the publisher says so, with no connection.
        stdfs::remove(s + "one.htm");
        stdfs::remove(s + "two.htm");
        stdfs::remove(s + "_toc.txt");
        sink_.messages.clear();
        // No password function is given, since without a connection nobody asks for one.
        QVERIFY(desktop_->shell->publish(nullptr));
        QCOMPARE(sink_.messages, QStringList());
        QCOMPARE(find<QLabel>("Label2")->text(), QStringLiteral("Nothing to send"));
    }

    void jump_list_limits_and_a_missing_path() {
        const std::string a = site("a");
        std::string list;
        // With "gone" in front this makes 13 entries for 10 places, so the menu holds "gone" and
        // j0 to j8, while j9 to j11 find no place.
        for (int i = 0; i < 12; ++i) list += "j" + std::to_string(i) + "|" + a + "\r\n";
        write_file(config_ + "lomjump.ini", "gone | " + root_ + "gone\r\n" + list);
        open(a);
        QList<QAction*> items =
            desktop_->window->findChildren<QAction*>(QStringLiteral("mnu_jumpto"));
        QCOMPARE(items.size(), 10);
        for (int i = 0; i < 10; ++i) QVERIFY(items[i]->isVisible());
        // The blank before the bar is not part of the caption.
        QCOMPARE(items[0]->text(), QStringLiteral("gone"));
        QCOMPARE(items[9]->text(), QStringLiteral("j8"));
        items[0]->trigger();
        QCOMPARE(sink_.messages.size(), 1);
        // A jump to a missing directory is reported once and leaves the present site open.
        QCOMPARE(site_dir(), a);
        write_file(config_ + "lomjump.ini", "x|" + a + "\r\n");
        trigger("mnu_reloadjumpto");
        QVERIFY(items[0]->isVisible());
        // Reloading reuses the same ten actions and hides those without an entry, so the pointers
        // collected above stay valid.
        QVERIFY(!items[1]->isVisible());
    }

    void editor_gets_each_path_as_one_argument() {
        const std::string home = site("my home");
        // One member without a closing slash, one with it, and an empty line that must add no
        // call: with the home site that makes three calls.
        write_file(home + "_group.txt", "sub a\r\nsub b/\r\n\r\n");
        const std::string editor = fake_program("editor");
        // This file's program is used in preference to the "editor" setting that init() wrote.
        write_file(config_ + "lom_editpad.txt", editor + "\r\n");
        open(home);
        QCOMPARE(sink_.messages, QStringList());
        trigger("openhtmls");
        // The editor is a process of its own and may finish after the trigger returns, so the test
        // waits up to ten seconds for the files.
        QTRY_COMPARE_WITH_TIMEOUT(call_count("editor"), 3, 10000);
        QCOMPARE(calls("editor"),
                 (std::multiset<std::string>{home + "_html.txt\n", home + "sub a/_html.txt\n",
                                             home + "sub b/_html.txt\n"}));
        QTest::mouseClick(button("Command2"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(call_count("editor"), 4, 10000);
        QVERIFY(calls("editor").count(home + "_template.txt\n") == 1);
    }

    void a_program_that_cannot_start_is_reported_once() {
        // Replaces the settings from init(), so the editor line is repeated to keep the start-up
        // check quiet. The browser's path is quoted for its blanks, and the message repeats it
        // with the quotes.
        write_file(config_ + "settings.ini",
                   "editor = true\r\nbrowser = \"" + root_ + "no such browser\"\r\n");
        open(site("a"));
        QTest::mouseClick(button("Command6"), Qt::LeftButton);
        QCOMPARE(sink_.messages, QStringList{QString::fromStdString("Cannot start the program \"" +
                                                                    root_ + "no such browser\"")});
    }

    void name_tools_refuse_the_home_directory() {
        write_file(root_ + "home/My File.TXT", "x");
        // init() made this directory the user's home, so the tool must report once and leave the
        // file's name as it is.
        open(root_ + "home");
        trigger("mnu_dirfix");
        QCOMPARE(sink_.messages.size(), 1);
        QVERIFY(stdfs::exists(root_ + "home/My File.TXT"));
        QVERIFY(find<QLabel>("Label2")->text() != QStringLiteral("Names fixed"));
    }

    void clipboard_paragraphs() {
        open(site("a"));
        QClipboard* clipboard = QGuiApplication::clipboard();
        // The mark is matched in either case, but only before a line break: the last line has none
        // after it and stays unchanged.
        clipboard->setText(QStringLiteral("Hello<p>\r\nWorld<P>\r\nlast<p>"));
        trigger("mnu_ptop");
        QCOMPARE(clipboard->text(), QStringLiteral("<p>Hello</p>\r\n<p>World</p>\r\nlast<p>"));
        QCOMPARE(sink_.messages, QStringList());
    }

    void every_window_opens_from_its_entry_without_blocking() {
        open(site("a"));
        struct Case {
            const char* entry;
            const char* window;
            const char* title;
        } cases[] = {
            {"mnu_rename", "Form_rename", "Rename Files"},
            {"mnu_resizer", "Resizer", "Convert dimensions"},
            {"mnu_fixemail", "Form_emailfix", "Convert to html"},
            {"mnu_news", "Form_emailfix", "News Grabber"},
            {"getnames", "Form_emailfix", "Extract Name fields"},
            {"mnu_cleanquotes", "Form_emailfix", "Clean Quotes, etc."},
            {"mnu_rs", "Form_emailfix", "Write to rs"},
            {"menu_js", "Form_emailfix", "Write to js"},
            {"mnu_tabpipe", "Form_emailfix", "Tabs to Pipes"},
            {"mnu_newnews", "news", "News Item"},
            {"menu_help", "Form_help", "At's"},
        };
        // Seven entries share the converter window, told apart by their titles. Its plain entry
        // has to come before the mode entries, because it keeps the mode and would otherwise show
        // the title of the one before.
        for (const Case& c : cases) {
            QVERIFY2(find<QAction>(c.entry)->isEnabled(), c.entry);
            trigger(c.entry);
            auto* w = find<QWidget>(c.window);
            // The window is found as a child of the main window, yet must stand on the screen as a
            // window of its own.
            QVERIFY2(w->isVisible() && w->isWindow(), c.entry);
            QCOMPARE(w->windowTitle(), QString::fromUtf8(c.title));
            QCOMPARE(w->windowModality(), Qt::NonModal);
            QVERIFY(QApplication::activeModalWidget() == nullptr);
        }
        QVERIFY(!find<QAction>("mnu_kq")->isEnabled());
        QCOMPARE(sink_.messages, QStringList());
    }

    void choose_directory_is_modal_and_enter_opens_it() {
        const std::string a = site("a"), b = site("b");
        open(a);
        QStringList seen;
        // The window is modal, so the look at it and the choice run inside its event loop.
        auto answer = [&](bool okay) {
            // The timer fires after answer() has returned, so its values are captured by copy.
            // Only the list is held by reference, and it belongs to the test and outlives both
            // runs.
            QTimer::singleShot(0, [&seen, okay, b] {
                auto* w = qobject_cast<DirWindow*>(QApplication::activeModalWidget());
                // If no such window opened, the list stays short and the comparison below fails
                // instead of crashing here.
                if (w == nullptr) return;
                seen << w->objectName() << w->windowTitle();
                auto* tree = w->findChild<QTreeView*>(QStringLiteral("Dir1"));
                auto* model = qobject_cast<QFileSystemModel*>(tree->model());
                // The other site is selected in both runs, so the first also shows that Escape
                // discards a selection already made.
                tree->setCurrentIndex(model->index(qt::to_qstring(b)));
                if (okay) {
                    w->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
                } else {
                    QTest::keyClick(w, Qt::Key_Escape);
                }
            });
        };
        QVERIFY(button("Command4")->isEnabled());
        answer(false);
        QTest::mouseClick(button("Command4"), Qt::LeftButton);
        QCOMPARE(seen, (QStringList{QStringLiteral("Form_dir"),
                                    QStringLiteral("Lom directory listing")}));
        QCOMPARE(site_dir(), a);
        desktop_->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(desktop_->window.get()));
        answer(true);
        // Enter presses the default button, which must open the same window as the click did.
        QTest::keyClick(desktop_->window.get(), Qt::Key_Return);
        // Each run adds two strings, so four shows that the window opened a second time.
        QCOMPARE(seen.size(), 4);
        QCOMPARE(site_dir(), b);
        QCOMPARE(sink_.messages, QStringList());
    }

    void kept_windows_keep_their_state_and_a_closed_one_starts_afresh() {
        const std::string s = root_ + "pics/";
        write_file(s + "pic1.gif", "x");
        // The directory has a picture but no page list; renaming files does not need one.
        open(s);
        trigger("mnu_rename");
        auto* rename = find<QWidget>("Form_rename");
        rename->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("pic"));
        rename->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("photo"));
        QTest::mouseClick(rename->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QVERIFY(!rename->isVisible());
        QVERIFY(stdfs::exists(s + "photo1.gif"));
        trigger("mnu_rename");
        // The same pointer shows that the window was hidden and kept, not made again.
        QCOMPARE(find<QWidget>("Form_rename"), rename);
        // The first box is filled again at this opening with the renamed file, while the second
        // still holds what was typed.
        QCOMPARE(rename->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(),
                 QStringLiteral("photo1.gif"));
        QCOMPARE(rename->findChild<QLineEdit*>(QStringLiteral("Text2"))->text(),
                 QStringLiteral("photo"));
        rename->close();
        // The closed window is deleted through a posted event, and no event loop runs here to
        // deliver it. Until it is delivered the main window's pointer is not null and the old
        // window would be shown again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        trigger("mnu_rename");
        // The earlier pointer refers to a deleted window, so it is looked up afresh before use.
        rename = find<QWidget>("Form_rename");
        QCOMPARE(rename->findChild<QLineEdit*>(QStringLiteral("Text2"))->text(), QString());

        trigger("menu_help");
        auto* help = find<QWidget>("Form_help");
        QTest::mouseClick(help->findChild<QPushButton*>(QStringLiteral("Command5")),
                          Qt::LeftButton);
        // This button only hides the window, so page 4 is still there at the next opening.
        QTest::mouseClick(help->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QVERIFY(!help->isVisible());
        trigger("menu_help");
        QCOMPARE(find<QWidget>("Form_help")->windowTitle(), QStringLiteral("Misc"));

        // This mode hides Check2 and a kept window would keep it hidden, so finding it again at
        // the end proves the window is a new one.
        trigger("mnu_tabpipe");
        auto* converter = find<QWidget>("Form_emailfix");
        converter->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        trigger("mnu_fixemail");
        converter = find<QWidget>("Form_emailfix");
        QCOMPARE(converter->windowTitle(), QStringLiteral("Convert to html"));
        QVERIFY(!converter->findChild<QWidget*>(QStringLiteral("Check2"))->isHidden());
    }
};

}  // namespace lom

// Makes the application and runs init(), one test and cleanup() in turn for each test slot above.
QTEST_MAIN(lom::MainWindowTest)
#include "mainwindow_test.moc"
