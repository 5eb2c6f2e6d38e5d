/*
 * Turns what a running command reports into Qt calls: messages go through the sink over the
 * current parent, other texts into the widgets of the last set_displays(). These are held by
 * QPointer, which turns null when its widget is destroyed, so each setter tests its own first.
 */
#include "qt/reporter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "qt/text.h"

namespace lom::qt {

void MessageBoxSink::show(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("lom"), text, QMessageBox::Ok, parent);
    // Messages quote page-list lines, which may look like markup.
    box.setTextFormat(Qt::PlainText);
    // exec() runs an event loop of its own, so the reporting command waits here until the box is
    // dismissed.
    box.exec();
}

void WindowReporter::set_displays(QLabel* status, QLabel* pass_label, QLineEdit* directory) {
    status_ = status;
    pass_label_ = pass_label;
    directory_ = directory;
}

void WindowReporter::show_message(const Origin* origin, std::string_view text) {
    sink_.show(parent_, to_qstring(format_message(origin, text)));
}

void WindowReporter::show_status(std::string_view text) {
    if (status_) status_->setText(to_qstring(text));
}

void WindowReporter::pass_label(std::string_view text) {
    if (pass_label_) pass_label_->setText(to_qstring(text));
}

void WindowReporter::show_directory(std::string_view text) {
    if (directory_) directory_->setText(to_qstring(text));
}

void WindowReporter::process_events() { QCoreApplication::processEvents(); }

}  // namespace lom::qt
