// The news item window driven as a user would: a news site on a temporary disk, the real
// clipboard, controls found by their names, message boxes replaced by a recorder.
#include "qt/newswindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "qt/reporter.h"
#include "qt/testing.h"
#include "qt/text.h"
#include "shell/shell.h"

namespace lom {
namespace {

using qttesting::find;
using qttesting::read_file;
using qttesting::RecordingSink;
using qttesting::write_file;

namespace stdfs = std::filesystem;

QString text_of(QWidget* w, const char* name) { return find<QLineEdit>(w, name)->text(); }

// Near the left edge: an option or check box takes clicks on its mark and caption only.
void click(QWidget* window, const char* name) {
    QAbstractButton* b = find<QAbstractButton>(window, name);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// Key by key; a character beyond ASCII, which has no key here, as an input method gives it.
void type(QWidget* window, const char* name, const QString& text) {
    QLineEdit* box = find<QLineEdit>(window, name);
    for (QChar c : text) {
        // "Café" sends three keys and then inserts the é (U+00E9, not below 0x80). Both ways add
        // at the cursor, so text already in the box is kept.
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
        } else {
            box->insert(QString(c));
        }
    }
}

// The index entry goes in after ;inserthere1 and the new page after ;inserthere2.
const char* const kPageList = "@file = index\r\n;inserthere1\r\n\r\n;inserthere2\r\n";

}  // namespace

// QtTest runs init() before and cleanup() after each test slot on this one object, so what
// outlives a test, such as sink_, must be reset by hand. ShellConfig carries pointers to fs_,
// clock_ and reporter_, and the window refers to the shell and the reporter. The members are
// declared in that order so that the window is destroyed first.
class NewsWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> tmp_;
    std::string root_;
    RecordingSink sink_;
    RealFileSystem fs_;
    FixedClock clock_{DateTime{2004, 3, 5, 13, 0, 0}};
    std::unique_ptr<qt::WindowReporter> reporter_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<NewsWindow> window_;

    // Call it once per test: a second call would replace reporter_ while the earlier shell_ and
    // window_ still refer to it. extra_settings is added after the last line, so it must be whole
    // settings lines.
    NewsWindow& open(const std::string& extra_settings = "") {
        reporter_ = std::make_unique<qt::WindowReporter>(sink_);
        ShellConfig config;
        config.fs = &fs_;
        config.reporter = reporter_.get();
        config.clock = &clock_;
        config.settings = Settings::parse("editor = true\r\nnews.root = " + root_ +
                                          "news\r\nnews.site.1.caption = Daily\r\n"
                                          "news.site.1.dir = daily\r\n"
                                          "news.site.1.label = DAILY\r\n" +
                                          extra_settings);
        config.config_dir = root_ + "config/";
        shell_ = std::make_unique<Shell>(std::move(config));
        shell_->start(root_ + "start", root_);
        window_ = std::make_unique<NewsWindow>(*shell_, *reporter_);
        window_->show();
        return *window_;
    }

  private slots:
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp_->isValid());
        root_ = qt::to_std_string(tmp_->path()) + "/";
        stdfs::create_directories(root_ + "start");
        stdfs::current_path(root_);
        // The window takes its time from program_clock(), not from the shell's clock_, so the
        // variable carries the same moment: 1078491600 is 2004-03-05 13:00 UTC.
        qputenv("SOURCE_DATE_EPOCH", "1078491600");
        sink_.messages.clear();
    }
    void cleanup() {
        // The window goes before the shell it refers to. The working folder leaves the temporary
        // tree before the tree is removed, since some systems refuse to delete a current folder.
        window_.reset();
        shell_.reset();
        stdfs::current_path("/");
        tmp_.reset();
    }

    void do_it_files_the_item_and_the_main_window_follows() {
        const std::string site = root_ + "news/daily/";
        write_file(site + "_html.txt", kPageList);
        stdfs::create_directories(site + "txt");
        NewsWindow& w = open();
        QCOMPARE(w.windowTitle(), QStringLiteral("News Item"));
        click(&w, "Option1");
        QCOMPARE(find<QLabel>(&w, "Label8")->text(), QStringLiteral("DAILY"));
        // 031504 is read as month, day and two-digit year, and dn gives the newspaper. The slot
        // runs after each of the nine keys, so half-typed names pass through it as well.
        type(&w, "Text1", QStringLiteral("dn031504b"));
        QCOMPARE(text_of(&w, "Text2"), QStringLiteral("March 15, 2004"));
        QCOMPARE(text_of(&w, "Text4"), QStringLiteral("Philadelphia Daily News"));
        type(&w, "Text3", QStringLiteral("Café opens"));
        type(&w, "Text5", QStringLiteral("JANE ROE"));
        click(&w, "Command5");
        QCOMPARE(text_of(&w, "Text5"), QStringLiteral("Jane Roe"));
        find<QPlainTextEdit>(&w, "Text7")->setPlainText(QStringLiteral("One\nTwo"));
        // With this box on, the single line break between One and Two is enough to part two
        // paragraphs.
        click(&w, "Check1");
        click(&w, "Command1");
        QCOMPARE(sink_.messages, QStringList());

        const std::string entry =
            "!!1[March 15, 2004|dn031504b|Café opens|Jane Roe|Philadelphia Daily News|]";
        QCOMPARE(read_file(site + "txt/dn031504b.txt"),
                 std::string("<p> One</P>\r\n<P>Two</p>\r\n\r\n"));
        // substr(3) cuts "!!1" from the entry, so the page's own line is "!!2" with the same
        // bracketed fields.
        QCOMPARE(read_file(site + "_html.txt"),
                 "@file = index\r\n;inserthere1\r\n" + entry + "\r\n\r\n;inserthere2\r\n" +
                     "@file = dn031504b\r\n@title = Café opens\r\n!!2" + entry.substr(3) +
                     "\r\n++txt\\dn031504b.txt\r\n\r\n@@EOY\r\n\r\n\r\n");
        QCOMPARE(shell_->site_dir(), site);
        QVERIFY(!w.isVisible());

        // The window is kept with its boxes; the same name a second time writes nothing.
        w.show();
        // No option is clicked again: the site chosen before still stands, since form_ outlives
        // hide().
        click(&w, "Command1");
        QCOMPARE(sink_.messages,
                 QStringList{QStringLiteral("That file already exists. Try Again.")});
        QVERIFY(w.isVisible());
    }

    void do_it_refuses_without_a_site_a_name_or_a_page_list() {
        // Site 2 has a caption but no folder, so opening the window already reports it. The temp
        // option appears although no settings line here asks for it.
        NewsWindow& w = open("news.site.2.caption = Weekly\r\n");
        QCOMPARE(sink_.messages,
                 QStringList{QStringLiteral("Set news.site.2.dir in settings.ini; the news site "
                                            "news.site.2 is left out until then")});
        QVERIFY(w.findChild<QRadioButton*>(QStringLiteral("Option2")) == nullptr);
        QCOMPARE(find<QRadioButton>(&w, "Option18")->text(), QStringLiteral("temp"));
        // The order matters: a site once clicked stays chosen, so the step without an option must
        // run first. The last step has both site and name and fails on the missing _html.txt.
        struct Step {
            const char* option;
            const char* name;
            QString message;
        } steps[] = {
            {nullptr, "x040304", QStringLiteral("Choose a Website")},
            {"Option1", "", QStringLiteral("Finish filling in the information")},
            {"Option1", "x040304",
             qt::to_qstring("Cannot find the page list " + root_ + "news/daily/_html.txt")},
        };
        for (const Step& s : steps) {
            sink_.messages.clear();
            if (s.option != nullptr) click(&w, s.option);
            find<QLineEdit>(&w, "Text1")->setText(QString::fromUtf8(s.name));
            click(&w, "Command1");
            // Each refusal also repeats the report of the left-out site.
            QCOMPARE(sink_.messages.last(), s.message);
            QVERIFY(w.isVisible());
        }
        // A refused item creates no folder and leaves the shell in its start folder.
        QVERIFY(!stdfs::exists(root_ + "news"));
        QCOMPARE(shell_->site_dir(), root_ + "start/");
    }

    void grab_today_clear_and_the_source_box() {
        NewsWindow& w = open();
        // The first line holds byline, title, newspaper and date parted by bars, the second the
        // address, and the rest the article.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("Jane Roe|Big Story|Daily News|03/15/2004\nhttps://news.example/a\n"
                           "<p> First.</p>\n<p></p>\nSecond."));
        click(&w, "Command4");
        QCOMPARE(text_of(&w, "Text5"), QStringLiteral("Jane Roe"));
        QCOMPARE(text_of(&w, "Text3"), QStringLiteral("Big Story"));
        // Built from the first line: Daily News gives dn, and 03/15/2004 gives 031504.
        QCOMPARE(text_of(&w, "Text1"), QStringLiteral("dn031504"));
        QCOMPARE(text_of(&w, "Text2"), QStringLiteral("March 15, 2004"));
        QCOMPARE(text_of(&w, "Text6"), QStringLiteral("https://news.example/a"));
        // The space after the opening tag and the empty paragraph are gone, while a leading line
        // break stays.
        QCOMPARE(find<QPlainTextEdit>(&w, "Text7")->toPlainText(),
                 QStringLiteral("\n<p>First.</p>\nSecond."));
        QLineEdit* source = find<QLineEdit>(&w, "Text9");
        // isHidden() tells the control's own state; isVisible() would also depend on the window
        // being shown.
        QVERIFY(source->isHidden());
        click(&w, "Command6");
        QVERIFY(!source->isHidden());
        QVERIFY(find<QPushButton>(&w, "Command6")->isHidden());
        QCOMPARE(source->text(), QStringLiteral("Jane Roe|Big Story|Daily News|03/15/2004"));

        click(&w, "Command3");
        // Emptying Text1 fires its slot too, so this also shows that an empty name brings back no
        // date or newspaper.
        for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text8"}) {
            QVERIFY2(text_of(&w, name).isEmpty(), name);
        }
        QVERIFY(find<QPlainTextEdit>(&w, "Text7")->toPlainText().isEmpty());
        click(&w, "Command7");
        // The fixed day, 5 March 2004, as month, day and two-digit year, with no newspaper letters
        // in front.
        QCOMPARE(text_of(&w, "Text1"), QStringLiteral("030504"));
        click(&w, "Command2");
        QVERIFY(!w.isVisible());
    }
};

}  // namespace lom

QTEST_MAIN(lom::NewsWindowTest)
#include "newswindow_test.moc"
