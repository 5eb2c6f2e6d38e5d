/*
 * Shows one of four help pages in a read-from-the-top text box above five buttons. Four buttons
 * lead to `show_page` with a fixed number, and the fifth hides the window without destroying it.
 */
#include "help/helpwindow.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "help/helptext.h"
#include "ui/text.h"
#include "ui/twips.h"

namespace lom {

namespace {

constexpr int kClientWidth = 6615;
constexpr int kClientHeight = 4455;
constexpr double kControlFontPoints = 7.5;

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form_help"));
    setWindowTitle(ui::to_qstring(kHelpCaption));
    const double dpi = ui::fit_window(this, kClientWidth, kClientHeight, kControlFontPoints);
    // Places are in twips and scaled with the dpi that `fit_window` returned, so the window must
    // be fitted before any control is placed.
    auto at = [dpi](int l, int t, int w, int h) { return ui::twips_rect(l, t, w, h, dpi); };

    // The window is the parent of its controls and deletes them with itself.
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Text1"));
    text_->setGeometry(at(120, 120, 6375, 3735));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto button = [&](const char* name, const char* caption, QRect place) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setGeometry(place);
    };
    button("Command2", "at's", at(120, 3960, 1335, 375));
    button("Command3", "bangs", at(1560, 3960, 1095, 375));
    button("Command4", "Top Matter", at(2760, 3960, 1095, 375));
    button("Command5", "Misc...", at(3960, 3960, 1095, 375));
    button("Command1", "close", at(5280, 3960, 1215, 375));
    // Qt ties each button to the slot carrying its object name, such as `on_Command2_clicked`. The
    // buttons must exist and be named by now, and renaming one means renaming its slot.
    QMetaObject::connectSlotsByName(this);
    show_page(1);
}

// `n` must lie between 1 and 4, as `help_page` requires.
void HelpWindow::show_page(int n) {
    const HelpPage& page = help_page(n);
    setWindowTitle(ui::to_qstring(page.title));
    // The box keeps its own line breaks; the page's CR LF pairs become those.
    QString text = ui::to_qstring(help_text(page));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_->setPlainText(text);
    text_->verticalScrollBar()->setValue(0);
    text_->horizontalScrollBar()->setValue(0);
}

void HelpWindow::on_Command2_clicked() { show_page(1); }
void HelpWindow::on_Command3_clicked() { show_page(2); }
void HelpWindow::on_Command4_clicked() { show_page(3); }
void HelpWindow::on_Command5_clicked() { show_page(4); }
void HelpWindow::on_Command1_clicked() { hide(); }

}  // namespace lom
