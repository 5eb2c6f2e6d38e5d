/*
 * Turns a form table into live Qt widgets, key shortcuts and menus. build_form sizes the window
 * first, makes the controls in table order at the dpi that sizing returned, and wires the keys
 * last, because the default button is looked up among the finished children. For each control,
 * make_control picks the parent, new_widget picks the Qt class, and make_control then applies
 * name, place, font and state. The objectName is the only link between a table row and its widget
 * or action, so names must stay in step with the code that looks them up.
 */
#include "qt/builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTreeView>

#include "qt/dpi.h"
#include "qt/text.h"

namespace lom::qt {

// Qt takes a single "&" in these captions as the mark of a shortcut letter and hides it; "R&D" is
// passed on as "R&&D" and shows as "R&D".
QString plain_caption(std::string_view utf8) {
    QString s = to_qstring(utf8);
    s.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return s;
}

namespace {

// A check box or option button is its whole place, as on Windows: a click anywhere in it
// toggles it, and a screen reader is told of the place. Qt's styles make both the box and
// caption only.
class PlaceStyle : public QProxyStyle {
  public:
    // Only the area that reacts to clicks grows; drawing of the box and its caption stays with the
    // base style.
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        if (element == SE_CheckBoxClickRect || element == SE_RadioButtonClickRect) {
            return option->rect;
        }
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

// One for the run, owned by the application, so that it outlives every window.
QStyle* place_style() {
    // The pointer turns null when the application deletes the style, so a later call makes a new
    // one instead of returning a dead object.
    static QPointer<PlaceStyle> style;
    if (style.isNull()) {
        style = new PlaceStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

QWidget* new_widget(const forms::Control& c, QWidget* parent) {
    using forms::Kind;
    switch (c.kind) {
        case Kind::kButton:
            return new QPushButton(plain_caption(c.caption), parent);
        case Kind::kLabel: {
            // A label shows "&" as it is while it has no buddy.
            auto* l = new QLabel(to_qstring(c.caption), parent);
            if (c.align == forms::Align::kCenter) l->setAlignment(Qt::AlignCenter);
            return l;
        }
        case Kind::kTextBox: {
            auto* e = new QLineEdit(to_qstring(c.caption), parent);
            e->setReadOnly(c.read_only);
            return e;
        }
        case Kind::kMultiLineTextBox: {
            auto* e = new QPlainTextEdit(to_qstring(c.caption), parent);
            e->setReadOnly(c.read_only);
            // Wrapped lines would never run past the right edge, so wrapping goes off together
            // with turning the sideways bar on.
            if (c.both_scroll_bars) {
                e->setLineWrapMode(QPlainTextEdit::NoWrap);
                e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            }
            return e;
        }
        case Kind::kCheckBox: {
            auto* b = new QCheckBox(plain_caption(c.caption), parent);
            // A widget does not take ownership of a style set on it, which is why one shared
            // object can serve them all.
            b->setStyle(place_style());
            return b;
        }
        case Kind::kOptionButton: {
            auto* b = new QRadioButton(plain_caption(c.caption), parent);
            b->setStyle(place_style());
            return b;
        }
        case Kind::kFrame:
            return new QGroupBox(plain_caption(c.caption), parent);
        case Kind::kListBox:
        case Kind::kFileList:
            return new QListWidget(parent);
        case Kind::kSortedListBox: {
            auto* l = new QListWidget(parent);
            // Items added later move to their sorted place, so a row number does not tell the
            // order of adding.
            l->setSortingEnabled(true);
            return l;
        }
        case Kind::kDriveList:
        case Kind::kComboBox:
            return new QComboBox(parent);
        case Kind::kDirTree:
            return new QTreeView(parent);
    }
    // A kind without a case above ends here as a bare widget, so make_control never has to deal
    // with null.
    return new QWidget(parent);
}

}  // namespace

QWidget* make_control(const forms::Control& c, QWidget* client, double dpi) {
    QWidget* parent = client;
    if (!c.frame.empty()) {
        // Only frames already made are found: a frame must stand before its controls in the table,
        // or they land on the client with places meant for the frame.
        if (auto* frame = client->findChild<QGroupBox*>(to_qstring(c.frame))) parent = frame;
    }
    QWidget* w = new_widget(c, parent);
    w->setObjectName(to_qstring(c.name));
    w->setGeometry(twips_rect(c.place.left, c.place.top, c.place.width, c.place.height, dpi));
    if (c.bold) {
        QFont bold = w->font();
        bold.setBold(true);
        w->setFont(bold);
    }
    // An explicit hide keeps the control hidden when its window is shown. A control made once its
    // parent is already on screen stays unseen until the caller shows it.
    if (!c.visible) w->setVisible(false);
    if (!c.enabled) w->setEnabled(false);
    return w;
}

double build_form(const forms::Form& form, QWidget* client) {
    client->setObjectName(to_qstring(form.name));
    client->window()->setWindowTitle(to_qstring(form.caption));
    // This comes before the controls: it yields the dpi for their places and sets the font they
    // inherit.
    const double dpi = fit_window(client, form.client_width, form.client_height, form.font_points);
    for (const forms::Control& c : form.controls) {
        if (!c.on_demand) make_control(c, client, dpi);
    }

    QWidget* window = client->window();
    const bool dialog = qobject_cast<QDialog*>(window) != nullptr;
    // The button is looked up when the key is pressed, so its state at that moment counts.
    auto press = [client](std::string_view name) {
        auto* b = client->findChild<QPushButton*>(to_qstring(name));
        if (b != nullptr && b->isEnabled()) b->click();
    };
    if (!form.default_button.empty()) {
        if (auto* b = client->findChild<QPushButton*>(to_qstring(form.default_button))) {
            b->setDefault(true);
        }
        // A dialog's default button takes Enter by itself.
        if (!dialog) {
            // Qt treats the main Return key and the keypad's Enter as two keys, so each needs its
            // own shortcut.
            for (const QKeySequence& key :
                 {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
                auto* enter = new QShortcut(key, window);
                QObject::connect(enter, &QShortcut::activated, window,
                                 [press, name = form.default_button] { press(name); });
            }
        }
    }
    if (!form.cancel_button.empty() && !dialog) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        QObject::connect(escape, &QShortcut::activated, window,
                         [press, name = form.cancel_button] { press(name); });
    }
    return dpi;
}

// The rows are a flat list: level 0 opens a title, and deeper rows go into the latest title's
// menu. With File (0), Open (1), Help (0), File becomes a menu holding Open, and Help, with
// nothing deeper after it, a plain action. Level 2 is not nested further; it joins the same menu.
void build_menus(const forms::Form& form, QMenuBar* bar) {
    const std::span<const forms::MenuEntry> rows = form.menu;
    QMenu* menu = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const forms::MenuEntry& e = rows[i];
        QAction* action = nullptr;
        if (e.level == 0) {
            const bool has_entries = i + 1 < rows.size() && rows[i + 1].level > 0;
            if (has_entries) {
                menu = bar->addMenu(plain_caption(e.caption));
                menu->setObjectName(to_qstring(e.name));
                // Through this action the row's enabled and visible flags reach the title on the
                // bar.
                action = menu->menuAction();
            } else {
                menu = nullptr;
                action = bar->addAction(plain_caption(e.caption));
                action->setObjectName(to_qstring(e.name));
            }
        } else if (menu != nullptr) {
            action =
                e.caption == "-" ? menu->addSeparator() : menu->addAction(plain_caption(e.caption));
            action->setObjectName(to_qstring(e.name));
            if (e.index >= 0) action->setProperty("index", e.index);
        }
        // Only a deeper row that comes before any menu title gets here without an action; it is
        // dropped.
        if (action == nullptr) continue;
        action->setEnabled(e.enabled);
        action->setVisible(e.visible);
    }
}

}  // namespace lom::qt
