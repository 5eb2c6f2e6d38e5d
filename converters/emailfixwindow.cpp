/*
 * Puts a Qt window on the clipboard converters: a menu entry opens it in a mode, the first button
 * converts the clipboard text in place, and the second leaves that text alone. Both buttons end in
 * weredone, which hides the window and puts the mode back to HTML, so the same window can be
 * opened again. The constructor has to build the form first, since the later methods work on the
 * controls it looks up.
 */
#include "converters/emailfixwindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include "shell/shell.h"
#include "ui/formbuilder.h"
#include "ui/reporter.h"
#include "ui/text.h"

namespace lom {

EmailFixWindow::EmailFixWindow(Shell& shell, ui::WindowReporter& reporter, QWidget* parent)
    : QWidget(parent, Qt::Window), shell_(shell), reporter_(reporter) {
    setAttribute(Qt::WA_DeleteOnClose);
    ui::build_form(forms::emailfix_form(), this);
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
    // Slots are matched to child controls by object name, so on_Command1_clicked hears Command1.
    // Only children that exist by now are found, hence the place after build_form.
    QMetaObject::connectSlotsByName(this);
}

void EmailFixWindow::show_window() {
    show();
    raise();
    activateWindow();
}

void EmailFixWindow::convert_to_html() {
    links_list_->setVisible(true);
    show_window();
}

void EmailFixWindow::open_mode(ConvertMode mode) {
    show_window();
    if (const ConvertModeLook* look = convert_mode_look(mode)) {
        mode_ = mode;
        setWindowTitle(ui::to_qstring(look->caption));
        mode_label_->setText(ui::to_qstring(look->label));
        // Each name has to match a check box of the form, because the control found is used
        // directly.
        for (std::string_view box : look->hides) {
            findChild<QCheckBox*>(ui::to_qstring(box))->setVisible(false);
        }
        if (look->shows_prefix) prefix_->setVisible(true);
    }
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
    o.prefix = decode_text(ui::to_std_string(prefix_->text()));
    const Session& session = shell_.session();
    if (auto to = session.settings().get(kFormRecipientKey)) o.recipient = decode_text(*to);
    o.settings_file = session.config_dir() + "settings.ini";
    return o;
}

void EmailFixWindow::on_Command1_clicked() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const std::u32string text = converter_input(ui::to_std_string(clipboard->text()));
    reporter_.set_parent(this);
    // A text that cannot be converted has been reported; the clipboard keeps it.
    if (auto out = convert_text(mode_, text, options(), reporter_)) {
        clipboard->setText(ui::to_qstring(encode_utf8(*out)));
    }
    // Closing deletes this window, so the reporter goes back to the parent and keeps no pointer to
    // it.
    reporter_.set_parent(parentWidget());
    // This comes last: the conversion reads mode_ and the check boxes, which weredone resets.
    weredone();
}

void EmailFixWindow::on_Command2_clicked() { weredone(); }

void EmailFixWindow::weredone() {
    hide();
    setWindowTitle(ui::to_qstring(kConvertDoneCaption));
    mode_ = ConvertMode::kHtml;
    prefix_->setVisible(false);
    mode_label_->clear();
    links_list_->setChecked(false);
    single_spaced_->setChecked(false);
}

}  // namespace lom
