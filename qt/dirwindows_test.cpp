// The directory, rename and dimension windows driven as a user would: controls found by their
// names, message boxes replaced by a recorder, files on a temporary disk.
#include <QComboBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <memory>

#include "qt/dirwindow.h"
#include "qt/renamewindow.h"
#include "qt/reporter.h"
#include "qt/resizerwindow.h"
#include "qt/testing.h"
#include "qt/text.h"
#include "shell/shell.h"

namespace lom {
namespace {

using qttesting::find;
using qttesting::RecordingSink;
using qttesting::write_file;

namespace stdfs = std::filesystem;

QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// The click is sent as mouse events to the button itself, so the slot runs through the same signal
// as for a user, before this returns.
void click(QWidget* window, const char* name) {
    QTest::mouseClick(find<QPushButton>(window, name), Qt::LeftButton);
}

// The old text is cleared first because the keys would otherwise add to it; an empty text simply
// leaves the box empty.
void type(QWidget* window, const char* name, const QString& text) {
    QLineEdit* box = find<QLineEdit>(window, name);
    box->clear();
    QTest::keyClicks(box, text);
}

}  // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it. A test
// first writes its files, then calls start(), and only then makes a window, because the window
// takes the shell and the reporter by reference.
class DirWindowsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> tmp_;
    std::string root_;
    RecordingSink sink_;
    RealFileSystem fs_;
    FixedClock clock_{DateTime{2004, 3, 5, 13, 0, 0}};
    std::unique_ptr<qt::WindowReporter> reporter_;
    // Declared last and so destroyed first: the shell is given pointers to the disk, the clock and
    // the reporter above.
    std::unique_ptr<Shell> shell_;

    void start(const std::string& site) {
        // cleanup() has already dropped the previous shell, so nothing still uses the reporter
        // that is replaced here.
        reporter_ = std::make_unique<qt::WindowReporter>(sink_);
        ShellConfig config;
        config.fs = &fs_;
        config.reporter = reporter_.get();
        config.clock = &clock_;
        config.settings = Settings::parse("editor = true\r\n");
        config.config_dir = root_ + "config/";
        shell_ = std::make_unique<Shell>(std::move(config));
        shell_->start(site, root_);
        // A start-up without messages means that whatever a test finds in the recorder later comes
        // from its own steps. On failure this returns from start() only, not from the test that
        // called it.
        QCOMPARE(sink_.messages, QStringList());
    }
    // Chooses a directory in the tree as a click would.
    static void choose(DirWindow& w, const std::string& dir) {
        auto* tree = find<QTreeView>(&w, "Dir1");
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        // The new current row sends its signal at once, so the file lists are refilled when this
        // returns.
        tree->setCurrentIndex(model->index(qt::to_qstring(dir)));
    }

  private slots:
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp_->isValid());
        // Paths are built by plain joining, hence the closing slash.
        root_ = qt::to_std_string(tmp_->path()) + "/";
        // The home and current directories both lie on the temporary disk, so code that consults
        // them finds nothing of the user who runs the tests.
        qputenv("HOME", QByteArray::fromStdString(root_ + "home"));
        stdfs::create_directories(root_ + "home");
        stdfs::current_path(root_);
        // The recorder is one object for the whole run and would carry messages over from the test
        // before.
        sink_.messages.clear();
    }
    void cleanup() {
        // The order matters: the shell goes while its files still exist, and the process leaves
        // the directory before it is deleted, since some systems refuse to remove a current
        // directory.
        shell_.reset();
        stdfs::current_path("/");
        tmp_.reset();
    }

    void directory_window_shows_the_site_and_okay_changes_to_the_chosen_one() {
        const std::string a = root_ + "site a/", b = root_ + "site b/";
        // The names cover the list rules: "Notes.TXT" the ignored case of the ending, "photo.gif"
        // a file for the full list only, and ".hidden.txt" below one that neither list may show.
        for (const char* name : {"_html.txt", "_template.txt", "Notes.TXT", "photo.gif"}) {
            write_file(a + name);
        }
        write_file(a + ".hidden.txt");
        write_file(b + "_group.txt");
        start(a);

        DirWindow w(*shell_, *reporter_);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Lom directory listing"));
        QCOMPARE(find<QPushButton>(&w, "Command2")->text(), QStringLiteral("Okay"));
        QCOMPARE(find<QPushButton>(&w, "Command1")->text(), QStringLiteral("Abort"));
        QCOMPARE(w.chosen_dir(), qt::to_qstring(a));
        QCOMPARE(find<QComboBox>(&w, "Drive1")->itemText(0), QStringLiteral("/"));
        QCOMPARE(find<QComboBox>(&w, "Drive1")->currentText(), QStringLiteral("/"));
        // Names sort by character code: "N" is 78, "_" is 95 and "p" is 112.
        QCOMPARE(items(find<QListWidget>(&w, "File1")),
                 (QStringList{QStringLiteral("Notes.TXT"), QStringLiteral("_html.txt"),
                              QStringLiteral("_template.txt")}));
        QCOMPARE(items(find<QListWidget>(&w, "File2")),
                 (QStringList{QStringLiteral("Notes.TXT"), QStringLiteral("_html.txt"),
                              QStringLiteral("_template.txt"), QStringLiteral("photo.gif")}));

        choose(w, root_ + "site b");
        QCOMPARE(items(find<QListWidget>(&w, "File1")), QStringList{QStringLiteral("_group.txt")});
        click(&w, "Command2");
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(shell_->site_dir(), b);
        // Only the second directory has a "_group.txt", so this shows that the shell has read the
        // new place and not just stored its name.
        QVERIFY(shell_->group_present());
        QCOMPARE(sink_.messages, QStringList());
    }

    void abort_and_escape_change_nothing_and_enter_means_okay() {
        const std::string a = root_ + "a/", b = root_ + "b/";
        write_file(a + "_html.txt");
        write_file(b + "_html.txt");
        start(a);
        {
            DirWindow w(*shell_, *reporter_);
            w.show();
            choose(w, root_ + "b");
            click(&w, "Command1");
            QCOMPARE(w.result(), int(QDialog::Rejected));
        }
        {
            DirWindow w(*shell_, *reporter_);
            w.show();
            choose(w, root_ + "b");
            QTest::keyClick(&w, Qt::Key_Escape);
            QCOMPARE(w.result(), int(QDialog::Rejected));
        }
        // Checked after both ways of leaving, with another directory chosen each time.
        QCOMPARE(shell_->site_dir(), a);
        {
            DirWindow w(*shell_, *reporter_);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            choose(w, root_ + "b");
            // The tree passes Return on after handling it, so the key climbs to the dialog, which
            // clicks its default button.
            QTest::keyClick(find<QTreeView>(&w, "Dir1"), Qt::Key_Return);
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QCOMPARE(shell_->site_dir(), b);
    }

    void rename_replaces_in_every_name_and_keeps_the_replacement_text() {
        const std::string s = root_ + "pics/";
        // Only the first two names may change: "Pic3.gif" differs in case, ".pic.gif" is hidden
        // and "a pic dir" is a directory.
        for (const char* name : {"pic1.gif", "pic2.gif", "Pic3.gif", ".pic.gif"}) {
            write_file(s + name);
        }
        stdfs::create_directories(s + "a pic dir");
        start(s);
        RenameWindow w(*shell_, *reporter_);
        w.renamefiles();
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Rename Files"));
        // The find box is offered the first name in sorted order; "P" (80) comes before "p" (112).
        QCOMPARE(find<QLineEdit>(&w, "Text1")->text(), QStringLiteral("Pic3.gif"));
        type(&w, "Text1", QStringLiteral("pic"));
        type(&w, "Text2", QStringLiteral("photo"));
        click(&w, "Command1");
        QCOMPARE(sink_.messages, QStringList());
        QVERIFY(!w.isVisible());
        for (const char* name : {"photo1.gif", "photo2.gif", "Pic3.gif", ".pic.gif", "a pic dir"}) {
            QVERIFY2(stdfs::exists(s + name), name);
        }
        // A second round fills the find box afresh but leaves the replacement as typed.
        w.renamefiles();
        QCOMPARE(find<QLineEdit>(&w, "Text1")->text(), QStringLiteral("Pic3.gif"));
        QCOMPARE(find<QLineEdit>(&w, "Text2")->text(), QStringLiteral("photo"));
    }

    void rename_with_an_empty_find_box_is_refused_and_the_window_stays() {
        const std::string s = root_ + "pics/";
        write_file(s + "pic1.gif");
        start(s);
        RenameWindow w(*shell_, *reporter_);
        // Without a call to renamefiles() the find box is still empty, which is the case wanted
        // here.
        w.show();
        type(&w, "Text2", QStringLiteral("photo"));
        click(&w, "Command1");
        QCOMPARE(sink_.messages, QStringList{QStringLiteral("Fill in find field, please")});
        QVERIFY(w.isVisible());
        QVERIFY(stdfs::exists(s + "pic1.gif"));
    }

    // The empty side follows from the other: 480 * 500 / 640 = 375, and 640 * 240 / 480 = 320.
    // When both new sides are filled, the width counts and 999 gives way to 375. When both are
    // empty, the height counts as 0 and the width becomes 0. Text after a number is ignored, so
    // "50%" of "640px" by " 480" gives 480 * 50 / 640 = 37.5, while the typed "50%" stays.
    void calculator_scales_one_side() {
        struct Case {
            const char *w, *h, *new_w, *new_h, *want_w, *want_h;
        } cases[] = {
            {"640", "480", "500", "", "500", "375"},
            {"640", "480", "", "240", "320", "240"},
            {"640", "480", "333", "", "333", "249.75"},
            {"300", "200", "100", "", "100", "66.6666666666667"},
            {"640", "480", "500", "999", "500", "375"},
            {"640", "480", "", "", "0", ""},
            {"640px", " 480", "50%", "", "50%", "37.5"},
        };
        start(root_);
        ResizerWindow w(*reporter_);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Convert dimensions"));
        // One window serves all cases, so results of the last case are overwritten by typing, not
        // by a fresh start.
        for (const Case& c : cases) {
            type(&w, "Text1", QString::fromUtf8(c.w));
            type(&w, "Text2", QString::fromUtf8(c.h));
            type(&w, "Text3", QString::fromUtf8(c.new_w));
            type(&w, "Text4", QString::fromUtf8(c.new_h));
            click(&w, "Command1");
            QCOMPARE(find<QLineEdit>(&w, "Text3")->text(), QString::fromUtf8(c.want_w));
            QCOMPARE(find<QLineEdit>(&w, "Text4")->text(), QString::fromUtf8(c.want_h));
        }
        QCOMPARE(sink_.messages, QStringList());
        click(&w, "Command2");
        QVERIFY(!w.isVisible());
        // Closing only hides the window, so the last case is still in its boxes until the clearing
        // button empties them.
        QCOMPARE(find<QLineEdit>(&w, "Text1")->text(), QStringLiteral("640px"));
        click(&w, "Command3");
        for (const char* box : {"Text1", "Text2", "Text3", "Text4"}) {
            QVERIFY2(find<QLineEdit>(&w, box)->text().isEmpty(), box);
        }
    }

    // The side that is divided by must not be 0: the width when a new width is given, the height
    // when only a new height is. Empty text and "abc" both count as 0.
    void calculator_refuses_a_zero_source_side_and_changes_nothing() {
        struct Case {
            const char *w, *h, *new_w, *new_h, *message;
        } cases[] = {
            {"", "480", "500", "", "Cannot calculate: the source width is 0"},
            {"abc", "480", "500", "7", "Cannot calculate: the source width is 0"},
            {"640", "0", "", "240", "Cannot calculate: the source height is 0"},
        };
        start(root_);
        ResizerWindow w(*reporter_);
        w.show();
        for (const Case& c : cases) {
            // Each case must see its own message alone.
            sink_.messages.clear();
            type(&w, "Text1", QString::fromUtf8(c.w));
            type(&w, "Text2", QString::fromUtf8(c.h));
            type(&w, "Text3", QString::fromUtf8(c.new_w));
            type(&w, "Text4", QString::fromUtf8(c.new_h));
            click(&w, "Command1");
            QCOMPARE(sink_.messages, QStringList{QString::fromUtf8(c.message)});
            // Both target boxes must still hold what was typed, even the 7 that a successful run
            // would replace.
            QCOMPARE(find<QLineEdit>(&w, "Text3")->text(), QString::fromUtf8(c.new_w));
            QCOMPARE(find<QLineEdit>(&w, "Text4")->text(), QString::fromUtf8(c.new_h));
        }
    }
};

}  // namespace lom

// Makes the application object and runs the test slots. The moc include after it is needed because
// the class is declared in a .cpp.
QTEST_MAIN(lom::DirWindowsTest)
#include "dirwindows_test.moc"
