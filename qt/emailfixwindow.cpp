/*
 * Converts the clipboard's text in place, with a window that shows the current mode and its
 * options. The mode lives in form_: the free functions change it, and show_form must follow each
 * change to bring title, label and visible boxes into line. The ticks are not kept in form_;
 * options() reads them from the boxes when the conversion runs. Both buttons end in weredone,
 * which hides the window and resets the state.
 */
#include "qt/emailfixwindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include "qt/builder.h"
#include "qt/reporter.h"
#include "qt/text.h"
#include "shell/shell.h"

namespace lom {

EmailFixWindow::EmailFixWindow(Shell& shell, qt::WindowReporter& reporter, QWidget* parent)
    : QWidget(parent, Qt::Window), shell_(shell), reporter_(reporter) {
    // Closing the window deletes it, whereas weredone only hides it for the next use.
    setAttribute(Qt::WA_DeleteOnClose);
    qt::build_form(forms::emailfix_form(), this);
    mode_label_ = findChild<QLabel*>(QStringLiteral("Label1"));
    auto check = [this](const char* name) {
        return findChild<QCheckBox*>(QString::fromUtf8(name));
    };
    smart_quotes_ = check("Check4");
    links_list_ = check("Check1");
    single_spaced_ = check("Check2");
    poetry_br_br_ = check("Check6");
    poetry_br_p_ = check("Check3");
    prefix_ = findChild<QLineEdit*>(QStringLiteral("Text1"));
    QMetaObject::connectSlotsByName(this);
}

void EmailFixWindow::show_window() {
    show();
    raise();
    activateWindow();
}

void EmailFixWindow::show_form() {
    setWindowTitle(qt::to_qstring(form_.caption));
    mode_label_->setText(qt::to_qstring(form_.label));
    for (QCheckBox* box :
         {smart_quotes_, links_list_, single_spaced_, poetry_br_br_, poetry_br_p_}) {
        // The hidden set holds objectNames, such as "Check4".
        box->setVisible(!form_.hidden.contains(qt::to_std_string(box->objectName())));
    }
    prefix_->setVisible(form_.prefix_shown);
}

void EmailFixWindow::convert_to_html() {
    // The lom:: is needed: the member of the same name would otherwise hide the free function.
    lom::convert_to_html(form_);
    show_form();
    show_window();
}

void EmailFixWindow::open_mode(ConvertMode mode) {
    show_window();
    lom::open_mode(form_, mode);
    show_form();
    // The new captions are seen at once.
    QCoreApplication::processEvents();
}

ConvertOptions EmailFixWindow::options() const {
    ConvertOptions o;
    o.html.links_list = links_list_->isChecked();
    o.html.single_spaced = single_spaced_->isChecked();
    o.html.poetry_br_p = poetry_br_p_->isChecked();
    o.html.poetry_br_br = poetry_br_br_->isChecked();
    o.keep_smart_quotes = smart_quotes_->isChecked();
    o.prefix = decode_text(qt::to_std_string(prefix_->text()));
    return o;
}

void EmailFixWindow::on_Command1_clicked() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    {
        qt::BoxOwner owner(reporter_, this);
        // A text that cannot be converted has been reported; the clipboard keeps it.
        if (auto out =
                shell_.convert(form_.mode, qt::to_std_string(clipboard->text()), options())) {
            clipboard->setText(qt::to_qstring(*out));
        }
    }
    // Reached after a failed conversion too, so the window goes away either way.
    weredone();
}

void EmailFixWindow::on_Command2_clicked() { weredone(); }

void EmailFixWindow::weredone() {
    hide();
    lom::weredone(form_);
    show_form();
    // Each name listed must be a check box of this form; boxes not listed keep their ticks for the
    // next run.
    for (std::string_view name : kUntickedWhenDone) {
        findChild<QCheckBox*>(qt::to_qstring(name))->setChecked(false);
    }
}

}  // namespace lom
