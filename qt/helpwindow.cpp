/*
 * Shows one of four help pages in a single text box: the constructor builds the controls and opens
 * page 1, four buttons pass their page's number to show_page(), and the fifth hides the window.
 */
#include "qt/helpwindow.h"

#include <QPlainTextEdit>
#include <QScrollBar>

#include "help/helptext.h"
#include "qt/builder.h"
#include "qt/text.h"

namespace lom {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    qt::build_form(forms::help_form(), this);
    text_ = findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    // Joins the on_..._clicked slots to the buttons by object name, so it must come after
    // build_form() has made them.
    QMetaObject::connectSlotsByName(this);
    show_page(1);
}

void HelpWindow::show_page(int n) {
    const HelpPage& page = help_page(n);
    setWindowTitle(qt::to_qstring(page.title));
    // The box keeps its own line breaks; the page's CR LF pairs become those.
    QString text = qt::to_qstring(help_text(page));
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
