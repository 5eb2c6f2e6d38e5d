// The help window driven as a user would: its buttons found by their names, the text box read
// back line by line.
#include "qt/helpwindow.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "help/helptext.h"
#include "qt/testing.h"
#include "qt/text.h"

namespace lom {
namespace {

using qttesting::find;

// The lines a page's builder calls make, each heading after an empty line, each example of
// several text lines as those lines.
QStringList page_lines(int n) {
    QStringList out;
    for (const HelpLine& line : help_page(n).lines) {
        if (line.heading) out << QString();
        out << qt::to_qstring(line.text).split(QStringLiteral("\r\n"));
    }
    return out;
}

QStringList shown_lines(HelpWindow& w) {
    QStringList lines = find<QPlainTextEdit>(&w, "Text1")->toPlainText().split(QLatin1Char('\n'));
    // The last line's break leaves an empty last line in the box.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void buttons_show_each_page_whole_and_once() {
        HelpWindow w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("At's"));
        QCOMPARE(shown_lines(w), page_lines(1));
        struct Case {
            const char* button;
            const char* caption;
            int page;
            const char* title;
        } cases[] = {
            {"Command5", "Misc...", 4, "Misc"},
            {"Command3", "bangs", 2, "Bangs"},
            {"Command4", "Top Matter", 3, "_html.txt TOP MATTER"},
            {"Command2", "at's", 1, "At's"},
            {"Command5", "Misc...", 4, "Misc"},
        };
        for (const Case& c : cases) {
            QPushButton* b = find<QPushButton>(&w, c.button);
            QCOMPARE(b->text(), QString::fromUtf8(c.caption));
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(w.windowTitle(), QString::fromUtf8(c.title));
            QCOMPARE(shown_lines(w), page_lines(c.page));
        }
        const QStringList misc = shown_lines(w);
        const qsizetype heading = misc.indexOf(QStringLiteral("<KQ... stuff"));
        QVERIFY(heading > 1);
        QCOMPARE(misc[heading - 1], QString());
        QCOMPARE(page_lines(3).filter(QStringLiteral("the lines between")).size(), 1);
    }

    void close_hides_and_the_page_stays_from_its_top() {
        HelpWindow w;
        w.show();
        QTest::mouseClick(find<QPushButton>(&w, "Command5"), Qt::LeftButton);
        auto* text = find<QPlainTextEdit>(&w, "Text1");
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
        QTest::mouseClick(find<QPushButton>(&w, "Command1"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Misc"));
        QTest::mouseClick(find<QPushButton>(&w, "Command3"), Qt::LeftButton);
        QCOMPARE(text->verticalScrollBar()->value(), 0);
    }
};

}  // namespace lom

QTEST_MAIN(lom::HelpWindowTest)
#include "helpwindow_test.moc"
