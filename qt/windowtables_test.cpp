// Every window against its table in liblom: each control's class, text, place at this screen's
// dpi, visibility, enabled state and Tab order, and the main window's menus, so that the Qt
// windows and the tables cannot drift apart.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <memory>
#include <set>

#include "forms/forms.h"
#include "help/helptext.h"
#include "qt/builder.h"
#include "qt/dirwindow.h"
#include "qt/dpi.h"
#include "qt/emailfixwindow.h"
#include "qt/helpwindow.h"
#include "qt/mainwindow.h"
#include "qt/newswindow.h"
#include "qt/renamewindow.h"
#include "qt/reporter.h"
#include "qt/resizerwindow.h"
#include "qt/testing.h"
#include "qt/text.h"
#include "shell/shell.h"

namespace lom {
namespace {

using qttesting::RecordingSink;
using qttesting::write_file;

namespace stdfs = std::filesystem;

// The result goes to inherits(), so a control of a class derived from the named one passes too.
const char* class_of(forms::Kind kind) {
    using forms::Kind;
    switch (kind) {
        case Kind::kButton:
            return "QPushButton";
        case Kind::kLabel:
            return "QLabel";
        case Kind::kTextBox:
            return "QLineEdit";
        case Kind::kMultiLineTextBox:
            return "QPlainTextEdit";
        case Kind::kCheckBox:
            return "QCheckBox";
        case Kind::kOptionButton:
            return "QRadioButton";
        case Kind::kFrame:
            return "QGroupBox";
        case Kind::kListBox:
        case Kind::kSortedListBox:
        case Kind::kFileList:
            return "QListWidget";
        case Kind::kDriveList:
        case Kind::kComboBox:
            return "QComboBox";
        case Kind::kDirTree:
            return "QTreeView";
    }
    // No class bears this name, so a kind without a case above fails check_window() at its class
    // check instead of slipping through.
    return "?";
}

// The text a control shows, as its table would give it; nothing for kinds without one.
std::optional<QString> shown_text(QWidget* w) {
    // QAbstractButton covers push buttons, check boxes and option buttons in one cast. An empty
    // text box gives an empty string, which is still compared; only nullopt, as for lists, combo
    // boxes and trees, skips the comparison.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText();
    return std::nullopt;
}

// Gives the table's side of the text comparison. Kinds whose caption goes through plain_caption()
// are listed; a label or text box is held to the table's text as it stands, converted from UTF-8
// only.
QString expected_text(const forms::Control& c) {
    switch (c.kind) {
        case forms::Kind::kButton:
        case forms::Kind::kCheckBox:
        case forms::Kind::kOptionButton:
        case forms::Kind::kFrame:
            return qt::plain_caption(c.caption);
        default:
            return qt::to_qstring(c.caption);
    }
}

// Tests the bit and not equality, because Qt::StrongFocus and Qt::WheelFocus contain TabFocus
// along with others. A ClickFocus control is left out of the Tab order.
bool takes_tab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) != 0; }

/// Compares `client`, the form's client area, with `form`. `filled` names the controls whose
/// text the window sets from its state as it opens.
void check_window(QWidget* client, const forms::Form& form, std::set<std::string_view> filled) {
    // The macros in this function return from it alone when they fail. The calling test is then
    // marked as failed but carries on after the call.
    const QString where = qt::to_qstring(form.name);
    QCOMPARE(client->objectName(), where);
    const double dpi = qt::logical_dpi(client);
    // Table measures are in twips, 1440 to the inch: at 96 dpi one pixel is 15 twips, so 1500
    // twips come to 100 pixels. The dpi is asked of the window, so the test holds on any screen
    // setting.
    QCOMPARE(client->size(), QSize(qt::twips_to_pixels(form.client_width, dpi),
                                   qt::twips_to_pixels(form.client_height, dpi)));
    QCOMPARE(client->font().pointSizeF(), form.font_points);

    // Filled in the order of the table's rows, which makes it the expected Tab order further down.
    std::vector<QWidget*> in_tab_order;
    for (const forms::Control& c : form.controls) {
        const QString name = qt::to_qstring(c.name);
        const QString at = where + QLatin1Char('.') + name;
        QWidget* w = client->findChild<QWidget*>(name);
        // An on-demand control may be absent. One that exists goes through the same checks as the
        // others, apart from its text.
        if (w == nullptr && c.on_demand) continue;
        QVERIFY2(w != nullptr, qPrintable(at + QStringLiteral(" is missing")));
        // An empty frame name means that the control stands directly in the client area. A frame
        // that isn't found gives null, which no control has as its parent here, so the next check
        // fails.
        QWidget* holder =
            c.frame.empty() ? client : client->findChild<QWidget*>(qt::to_qstring(c.frame));
        QVERIFY2(w->parentWidget() == holder, qPrintable(at + QStringLiteral(" is elsewhere")));
        QVERIFY2(w->inherits(class_of(c.kind)),
                 qPrintable(at + QStringLiteral(" is a ") +
                            QString::fromUtf8(w->metaObject()->className())));
        // Coordinates count from the holder, as geometry() does, so a control in a frame is placed
        // relative to that frame and not to the window.
        const QRect place =
            qt::twips_rect(c.place.left, c.place.top, c.place.width, c.place.height, dpi);
        QVERIFY2(w->geometry() == place,
                 qPrintable(at + QStringLiteral(" stands at %1,%2 %3x%4, not %5,%6 %7x%8")
                                     .arg(w->x())
                                     .arg(w->y())
                                     .arg(w->width())
                                     .arg(w->height())
                                     .arg(place.x())
                                     .arg(place.y())
                                     .arg(place.width())
                                     .arg(place.height())));
        // isHidden() tells whether the control itself was hidden. isVisible() would be false for
        // every control here as long as the window hasn't been shown.
        QVERIFY2(w->isHidden() != c.visible, qPrintable(at + QStringLiteral(" visibility")));
        QVERIFY2(w->isEnabled() == c.enabled, qPrintable(at + QStringLiteral(" enabled state")));
        QCOMPARE(w->font().bold(), c.bold);
        if (auto* e = qobject_cast<QLineEdit*>(w)) QCOMPARE(e->isReadOnly(), c.read_only);
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
            QCOMPARE(e->isReadOnly(), c.read_only);
            // Both scroll bars and no wrapping go together: a box passes when it has both or
            // neither, and fails with only one of the two.
            QCOMPARE(e->lineWrapMode() == QPlainTextEdit::NoWrap, c.both_scroll_bars);
        }
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Only horizontal centring is compared. Left, right and vertical alignment go
            // unnoticed, so a window may set a label to the top after build_form().
            QCOMPARE(bool(l->alignment() & Qt::AlignHCenter), c.align == forms::Align::kCenter);
        }
        const std::optional<QString> text = shown_text(w);
        // Text is skipped for kinds that have none, for on-demand controls, and for those the
        // window fills from its state, whose content the table can't know.
        if (text && !c.on_demand && !filled.count(c.name)) {
            QVERIFY2(*text == expected_text(c), qPrintable(at + QStringLiteral(" shows ") + *text));
        }
        if (takes_tab(w)) in_tab_order.push_back(w);
    }
    // Nothing stands in the window that its table does not name.
    std::vector<QWidget*> holders = {client};
    // This search goes down through nested frames, while the one below takes direct children only.
    // Each control is so met under its own holder, and the inner widgets of a list or text box are
    // not entered.
    for (QGroupBox* frame : client->findChildren<QGroupBox*>()) holders.push_back(frame);
    for (QWidget* holder : holders) {
        for (QWidget* w : holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QString name = w->objectName();
            // Widgets that Qt makes for itself have no name or one that begins with "qt_"; the
            // table has no rows for them.
            if (name.isEmpty() || name.startsWith(QStringLiteral("qt_"))) continue;
            QVERIFY2(form.find(qt::to_std_string(name)) != nullptr,
                     qPrintable(where + QLatin1Char('.') + name + QStringLiteral(" is no row")));
        }
    }
    // Tab goes through the controls in the table's order.
    std::vector<QWidget*> chain;
    // The focus chain is a ring through the widgets of the whole window, in focus order, including
    // those that Tab passes over. The walk starts after the client area and ends at the latest
    // when it comes round to it again.
    for (QWidget* w = client->nextInFocusChain(); w != client && w != nullptr;
         w = w->nextInFocusChain()) {
        // Keeps only the controls collected above, so helpers, labels and widgets outside the
        // client area don't disturb the comparison.
        if (std::find(in_tab_order.begin(), in_tab_order.end(), w) != in_tab_order.end()) {
            chain.push_back(w);
        }
        if (chain.size() == in_tab_order.size()) break;
    }
    // Both the order and the completeness are compared: a control that the walk didn't meet leaves
    // the chain shorter than the table's list.
    QVERIFY2(chain == in_tab_order, qPrintable(where + QStringLiteral(" Tab order")));

    if (!form.default_button.empty()) {
        auto* b = client->findChild<QPushButton*>(qt::to_qstring(form.default_button));
        QVERIFY(b != nullptr && b->isDefault());
    }
}

}  // namespace

// Builds each window on a small site of its own in a temporary folder and compares it with its
// form table through check_window(). Qt Test runs init() before each test slot and cleanup() after
// it, so every test starts with a new shell, reporter and folder.
class WindowTablesTest : public QObject {
    Q_OBJECT

  private:
    // Members are destroyed from the last to the first. The shell therefore goes before the
    // reporter, clock and file system whose addresses it was configured with, and the reporter
    // before its sink.
    std::unique_ptr<QTemporaryDir> tmp_;
    std::string root_;
    RecordingSink sink_;
    RealFileSystem fs_;
    FixedClock clock_{DateTime{2004, 3, 5, 13, 0, 0}};
    std::unique_ptr<qt::WindowReporter> reporter_;
    std::unique_ptr<Shell> shell_;

  private slots:
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp_->isValid());
        // The slash at the end lets the names below be joined on directly, as in root_ + "site/".
        root_ = qt::to_std_string(tmp_->path()) + "/";
        const std::string site = root_ + "site/";
        write_file(site + "_html.txt", "@FILE = one\r\n@TITLE = One\r\nx\r\n");
        write_file(site + "_template.txt", "top\r\n<!--BODY HERE-->\r\nbottom\r\n");
        // The current directory belongs to the whole process, so each test sets it anew and
        // cleanup() leaves it again.
        stdfs::current_path(root_);
        sink_.messages.clear();
        reporter_ = std::make_unique<qt::WindowReporter>(sink_);
        ShellConfig config;
        config.fs = &fs_;
        config.reporter = reporter_.get();
        config.clock = &clock_;
        // The site numbers 1 and 3 leave a gap on purpose for the news window's test, which
        // expects the options to run on without one.
        config.settings = Settings::parse("editor = true\r\nnews.root = " + root_ +
                                          "news\r\nnews.scratch = " + root_ +
                                          "scratch/\r\n"
                                          "news.site.1.caption = Daily\r\n"
                                          "news.site.1.dir = daily\r\n"
                                          "news.site.3.caption = Gazette\r\n"
                                          "news.site.3.dir = gazette\r\n");
        config.config_dir = root_ + "config/";
        shell_ = std::make_unique<Shell>(std::move(config));
        shell_->start(site, root_);
    }
    void cleanup() {
        // Message boxes end up in the sink, so a window that reports anything while it is built or
        // used fails its test here, with the text in the failure output.
        QCOMPARE(sink_.messages, QStringList());
        // The shell goes first, then the process leaves the temporary folder, and only then is the
        // folder deleted: some systems refuse to remove a directory that is some process's current
        // one.
        shell_.reset();
        stdfs::current_path("/");
        tmp_.reset();
    }

    // The main window holds its form in a child named "Form1", beside the menu bar, so that child
    // is what gets compared. The other windows are their own client area.
    void main_window_matches_its_table() {
        MainWindow w(*shell_, *reporter_);
        QCOMPARE(w.windowTitle(), qt::to_qstring(forms::main_form().caption));
        // The directory box shows the site directory from the start.
        check_window(w.findChild<QWidget*>(QStringLiteral("Form1")), forms::main_form(), {"Text2"});
    }

    // The table is one flat list, with a level 0 row for each title followed by level 1 rows for
    // its entries. The test walks the window's menus in that same order with a single running
    // index: a title with three entries uses up four rows.
    void main_window_menus_match_the_table() {
        MainWindow w(*shell_, *reporter_);
        const std::span<const forms::MenuEntry> rows = forms::main_form().menu;
        std::size_t row = 0;
        for (QAction* title : w.menuBar()->actions()) {
            QVERIFY(row < rows.size());
            QCOMPARE(rows[row].level, 0);
            QCOMPARE(title->text(), qt::plain_caption(rows[row].caption));
            QMenu* menu = title->menu();
            // A title that opens a menu carries its name on the QMenu; one without a menu carries
            // it on the action itself.
            QCOMPARE(menu == nullptr ? title->objectName() : menu->objectName(),
                     qt::to_qstring(rows[row].name));
            ++row;
            if (menu == nullptr) continue;
            for (QAction* a : menu->actions()) {
                // The window may have more entries than the table, so the index is checked before
                // each access.
                QVERIFY(row < rows.size());
                const forms::MenuEntry& e = rows[row++];
                const QString at = qt::to_qstring(e.name);
                QCOMPARE(e.level, 1);
                QCOMPARE(a->objectName(), at);
                // A row with the caption "-" stands for a separator, whose text isn't compared.
                QCOMPARE(a->isSeparator(), e.caption == "-");
                if (!a->isSeparator()) QCOMPARE(a->text(), qt::plain_caption(e.caption));
                QVERIFY2(a->isVisible() == e.visible, qPrintable(at));
                // An action without an "index" property counts as -1, which its row must then hold
                // too; this tells it from an entry with index 0.
                QCOMPARE(a->property("index").isValid() ? a->property("index").toInt() : -1,
                         e.index);
            }
        }
        // Rows left over are entries the window lacks; the loops above notice only those it has
        // too many.
        QCOMPARE(row, rows.size());
    }

    void directory_window_matches_its_table() {
        DirWindow w(*shell_, *reporter_);
        QCOMPARE(w.windowTitle(), qt::to_qstring(forms::dir_form().caption));
        check_window(&w, forms::dir_form(), {});
    }

    void rename_window_matches_its_table() {
        // The window deletes itself on close, yet here it lives on the stack. That works because
        // the test never closes it, so only the end of the scope destroys it. renamefiles() isn't
        // called either, so the find box still shows the table's text and no control has to be
        // excepted.
        RenameWindow w(*shell_, *reporter_);
        QCOMPARE(w.windowTitle(), qt::to_qstring(forms::rename_form().caption));
        check_window(&w, forms::rename_form(), {});
    }

    void dimension_window_matches_its_table() {
        ResizerWindow w(*reporter_);
        QCOMPARE(w.windowTitle(), qt::to_qstring(forms::resizer_form().caption));
        check_window(&w, forms::resizer_form(), {});
    }

    void converter_window_matches_its_table() {
        EmailFixWindow w(*shell_, *reporter_);
        QCOMPARE(w.windowTitle(), qt::to_qstring(forms::emailfix_form().caption));
        check_window(&w, forms::emailfix_form(), {});
    }

    void news_window_matches_its_table() {
        NewsWindow w(*shell_, *reporter_);
        QCOMPARE(w.windowTitle(), qt::to_qstring(forms::news_form().caption));
        check_window(&w, forms::news_form(), {});
        // An option for each configured site in turn, and the scratch one last.
        const std::pair<const char*, const char*> options[] = {
            {"Option1", "Daily"}, {"Option2", "Gazette"}, {"Option18", "temp"}};
        for (const auto& [name, caption] : options) {
            auto* option = w.findChild<QRadioButton*>(QString::fromUtf8(name));
            QVERIFY2(option != nullptr, name);
            QCOMPARE(option->text(), QString::fromUtf8(caption));
        }
        // The second configured site has number 3 in the settings but takes Option2, so with two
        // sites there must be no Option3.
        QVERIFY(w.findChild<QRadioButton*>(QStringLiteral("Option3")) == nullptr);
    }

    void help_window_matches_its_table() {
        HelpWindow w;
        // The window opens at its first page.
        QCOMPARE(w.windowTitle(), qt::to_qstring(help_page(1).title));
        check_window(&w, forms::help_form(), {"Text1"});
    }

    // A screen reader or a test driver finds each control where its table places it, check boxes
    // and option buttons too, whose own report would be their box and caption only.
    void accessible_places_are_the_tables_places() {
        EmailFixWindow convert(*shell_, *reporter_);
        NewsWindow news(*shell_, *reporter_);
        for (QWidget* w : {static_cast<QWidget*>(&convert), static_cast<QWidget*>(&news)}) {
            w->show();
            // Global positions are dependable only once the window system has placed the window,
            // so the comparison waits for that.
            QVERIFY(QTest::qWaitForWindowExposed(w));
            for (QWidget* control : w->findChildren<QWidget*>()) {
                // With the window on screen isVisible() is meaningful, and hidden controls are
                // left out. The search is recursive, so Qt's own inner widgets have to be skipped
                // by name.
                if (!control->isVisible() || control->objectName().isEmpty() ||
                    control->objectName().startsWith(QStringLiteral("qt_"))) {
                    continue;
                }
                // The interface belongs to Qt's accessibility cache and must not be deleted here.
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
                QVERIFY(a != nullptr);
                // The accessible rectangle is in screen coordinates, so the control's own corner
                // is mapped to the screen before the two are compared.
                const QRect place(control->mapToGlobal(QPoint(0, 0)), control->size());
                QVERIFY2(a->rect() == place,
                         qPrintable(control->objectName() +
                                    QStringLiteral(" is reported at %1x%2, not %3x%4")
                                        .arg(a->rect().width())
                                        .arg(a->rect().height())
                                        .arg(place.width())
                                        .arg(place.height())));
            }
        }
    }

    // The check boxes take a click anywhere in their places, also beside their captions.
    void check_boxes_take_a_click_anywhere_in_their_place() {
        EmailFixWindow w(*shell_, *reporter_);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const char* name : {"Check4", "Check1", "Check2", "Check6", "Check3"}) {
            auto* box = w.findChild<QCheckBox*>(QString::fromUtf8(name));
            QVERIFY(box != nullptr);
            const bool before = box->isChecked();
            // Clicks close to the bottom right corner, far from the box and normally past the
            // caption: in a control of 200 by 17 pixels the point is 198, 15. A plain QCheckBox
            // reacts only over its box and caption.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 2, box->height() - 2));
            // Compared with the state before the click, so it doesn't matter whether a box starts
            // out checked.
            QVERIFY2(box->isChecked() != before, name);
        }
    }
};

}  // namespace lom

// Supplies main() with a QApplication, which widgets need. The class has Q_OBJECT in a .cpp file,
// so the generated moc code is included below it.
QTEST_MAIN(lom::WindowTablesTest)
#include "windowtables_test.moc"
