// The converter window driven as a user would: the real clipboard, its controls found by
// their names, message boxes replaced by a recorder.
#include "qt/emailfixwindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "qt/reporter.h"
#include "qt/testing.h"
#include "qt/text.h"
#include "shell/shell.h"

namespace lom {
namespace {

using qttesting::find;
using qttesting::RecordingSink;

QCheckBox* box(QWidget* window, const char* name) { return find<QCheckBox>(window, name); }

// Puts the input on the clipboard, presses the convert button and reads the clipboard back. The
// click is handled before mouseClick() returns, so no wait is needed. A refused conversion gives
// back the input itself.
QString run(EmailFixWindow& w, const QString& input) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(input);
    QTest::mouseClick(find<QPushButton>(&w, "Command1"), Qt::LeftButton);
    return clipboard->text();
}

// One plain line break and one empty line, so that joining lines, keeping each line and breaking
// only at empty lines all give different results.
const QString kLetter = QStringLiteral("First line\r\nsecond line\r\n\r\nNew para");

}  // namespace

class EmailFixWindowTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir tmp_;
    RecordingSink sink_;
    MemoryFileSystem fs_;
    FixedClock clock_{DateTime{}};
    std::unique_ptr<qt::WindowReporter> reporter_;
    std::unique_ptr<Shell> shell_;
    // Declared last, so it is destroyed before the shell and the reporter, to which the window
    // holds references.
    std::unique_ptr<EmailFixWindow> window_;

    // Makes the reporter, then the shell that points to it, then the window that refers to both.
    // Each test calls this once, after cleanup() has dropped the previous window and shell, so no
    // old window is left using the reporter replaced here.
    EmailFixWindow& open(const char* settings = "") {
        reporter_ = std::make_unique<qt::WindowReporter>(sink_);
        ShellConfig config;
        config.fs = &fs_;
        config.reporter = reporter_.get();
        config.clock = &clock_;
        config.settings = Settings::parse(settings);
        config.config_dir = "/config/";
        shell_ = std::make_unique<Shell>(std::move(config));
        window_ = std::make_unique<EmailFixWindow>(*shell_, *reporter_);
        return *window_;
    }

  private slots:
    // One test object runs all the test functions, so messages kept from one would be counted in
    // the next.
    void init() { sink_.messages.clear(); }
    void cleanup() {
        // The window goes first, as it refers to the shell.
        window_.reset();
        shell_.reset();
    }

    void text_converter_follows_the_ticked_box_and_ends_the_conversion() {
        struct Case {
            const char* what;
            const char* tick;
            QString want;
        } cases[] = {
            {"paragraphs", nullptr,
             QStringLiteral("<p> First line second line</P>\r\n<P>New para</p>\r\n")},
            {"single spaced", "Check2",
             QStringLiteral("<p><p>First line</p>\r\n<p>second line</p>\r\n<p>New para</p>\r\n"
                            "</p>\r\n")},
            {"poetry br & p", "Check3",
             QStringLiteral("<p>First line<br>second line</p>\r\n<p>New para</p>\r\n")},
            {"poetry br & br-br", "Check6",
             QStringLiteral("<p>First line<br>second line<br><br>New para</p>\r\n")},
            {"links list", "Check1",
             QStringLiteral("First line second line</P>\r\n<P>New para\r\n")},
        };
        EmailFixWindow& w = open();
        for (const Case& c : cases) {
            w.convert_to_html();
            for (const char* name : {"Check1", "Check2", "Check3", "Check6"}) {
                // Sets all four boxes for each case, so a row does not depend on what the one
                // before left ticked. A null tick clears them all.
                box(&w, name)->setChecked(c.tick != nullptr && qstrcmp(name, c.tick) == 0);
            }
            QCOMPARE(run(w, kLetter), c.want);
            QVERIFY2(!w.isVisible(), c.what);
            QCOMPARE(w.windowTitle(), QStringLiteral("Prepare for Web Use"));
            // The conversion itself must untick these two; the loop above ticked one of them in
            // the "links list" and "single spaced" cases.
            QVERIFY2(!box(&w, "Check1")->isChecked() && !box(&w, "Check2")->isChecked(), c.what);
        }
        QCOMPARE(sink_.messages, QStringList());
    }

    // The curly quotes, ó and ü become entities, while the Japanese text, Ł, ź and the emoji pass
    // unchanged. The emoji takes two UTF-16 units in a QString, so handling units one by one would
    // spoil it.
    void text_outside_the_entity_table_survives_the_clipboard() {
        EmailFixWindow& w = open();
        w.convert_to_html();
        // With this box ticked no paragraph tags are added, so only the text and its closing CR LF
        // are expected.
        box(&w, "Check1")->setChecked(true);
        QCOMPARE(run(w, QStringLiteral("日本語 “Łódź” ünd 😀")),
                 QStringLiteral("日本語 &ldquo;Ł&oacute;dź&rdquo; &uuml;nd 😀\r\n"));
    }

    void a_mode_sets_captions_and_boxes_until_the_conversion_ends() {
        EmailFixWindow& w = open();
        QCOMPARE(w.windowTitle(), QStringLiteral("Convert to html"));
        w.open_mode(ConvertMode::kTabToPipe);
        QCOMPARE(w.windowTitle(), QStringLiteral("Tabs to Pipes"));
        QCOMPARE(find<QLabel>(&w, "Label1")->text(), QStringLiteral("Tabs to Pipes"));
        QLineEdit* prefix = find<QLineEdit>(&w, "Text1");
        QVERIFY(prefix->isVisible());
        QCOMPARE(prefix->text(), QStringLiteral("!!1"));
        // isHidden() tells the box's own state, whatever the window's.
        QVERIFY(box(&w, "Check1")->isHidden());
        QVERIFY(box(&w, "Check2")->isHidden());
        QVERIFY(!box(&w, "Check4")->isHidden());
        prefix->setText(QStringLiteral("!!3"));
        // Tabs become bars, blanks around the cells go, and the edited prefix opens each row. The
        // input's last CR LF leaves an empty line, which becomes the row "!!3[]".
        QCOMPARE(run(w, QStringLiteral("a\tb \r\n d\t e\r\n")),
                 QStringLiteral("<table width=\"100%\">\r\n!!3[a|b]\r\n!!3[d|e]\r\n!!3[]\r\n"
                                "</table>"));
        QCOMPARE(w.mode(), ConvertMode::kHtml);
        // The window is hidden by now, so isVisible() would be false for any control and prove
        // nothing.
        QVERIFY(prefix->isHidden());
        QCOMPARE(find<QLabel>(&w, "Label1")->text(), QString());

        // What a mode hid stays hidden; only "Convert to HTML" brings back the links list box.
        w.convert_to_html();
        QVERIFY(!box(&w, "Check1")->isHidden());
        QVERIFY(box(&w, "Check2")->isHidden());
        // This mode hides all five boxes, also the links list box that was brought back just
        // above.
        w.open_mode(ConvertMode::kRs);
        for (const char* name : {"Check1", "Check2", "Check3", "Check4", "Check6"}) {
            QVERIFY2(box(&w, name)->isHidden(), name);
        }
        QCOMPARE(run(w, QStringLiteral("name\temail")),
                 QStringLiteral("name=rs(\"name\")\r\n email=rs(\"email\")\r\n"));
    }

    void getnames_sends_to_the_recipient_setting() {
        EmailFixWindow& w = open("form_recipient = forms@example.org\r\n");
        w.open_mode(ConvertMode::kGetNames);
        QCOMPARE(w.windowTitle(), QStringLiteral("Extract Name fields"));
        QCOMPARE(find<QLabel>(&w, "Label1")->text(), QStringLiteral("Names extracted"));
        // The NAME attribute is found in either case, the names are joined by bars in their order,
        // and the recipient setting becomes the third field of the @SENDEMAIL line.
        QCOMPARE(run(w, QStringLiteral("<input name=\"first\"><input NAME=\"last\">")),
                 QStringLiteral("@FORMREAD:first|last\r\n<%if imempty=\"yes\" then%>\r\n"
                                "<h3>Oops! The form was empty. Use your back button.</h3>\r\n"
                                "<% else %>\r\n"
                                "@SENDEMAIL:Subject|email|forms@example.org|messageout\r\n"
                                "<% end if %>"));
    }

    // A refusal ends as a success does, with the window hidden and the mode back at kHtml, but the
    // clipboard keeps its text and one message is reported.
    void a_refused_conversion_leaves_the_clipboard_and_ends_the_mode() {
        EmailFixWindow& w = open();
        w.open_mode(ConvertMode::kNews);
        QCOMPARE(w.windowTitle(), QStringLiteral("News Grabber"));
        QCOMPARE(run(w, QStringLiteral("not a header")), QStringLiteral("not a header"));
        QCOMPARE(sink_.messages, QStringList{QStringLiteral("First line doesn't start '!!'")});
        QVERIFY(!w.isVisible());
        QCOMPARE(w.mode(), ConvertMode::kHtml);
    }
};

}  // namespace lom

// Supplies a main() that makes the application and runs the private slots as tests. The class is
// declared in a .cpp, so its moc output has to be included below it.
QTEST_MAIN(lom::EmailFixWindowTest)
#include "emailfixwindow_test.moc"
