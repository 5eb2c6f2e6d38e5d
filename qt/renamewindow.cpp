#include "qt/renamewindow.h"

#include <QLabel>
#include <QLineEdit>

#include "qt/builder.h"
#include "qt/reporter.h"
#include "qt/text.h"
#include "shell/shell.h"

namespace lom {

RenameWindow::RenameWindow(Shell& shell, qt::WindowReporter& reporter, QWidget* parent)
    : QWidget(parent, Qt::Window), shell_(shell), reporter_(reporter) {
    setAttribute(Qt::WA_DeleteOnClose);
    qt::build_form(forms::rename_form(), this);
    // The caption sits at the top of its place, level with the box's text.
    findChild<QLabel*>(QStringLiteral("Label1"))->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its drawn width holds the caption on one line in the small fonts of old; in today's it
    // breaks into two lines, as a Windows label does, rather than lose its last letter.
    findChild<QLabel*>(QStringLiteral("Label2"))->setWordWrap(true);
    find_ = findChild<QLineEdit*>(QStringLiteral("Text1"));
    replace_ = findChild<QLineEdit*>(QStringLiteral("Text2"));
    QMetaObject::connectSlotsByName(this);
}

void RenameWindow::renamefiles() {
    // The desktop program's site directory is the process's current directory, which is
    // what the disk's relative names resolve against.
    find_->setText(qt::to_qstring(shell_.first_ordinary_file()));
}

void RenameWindow::on_Command1_clicked() {
    bool done;
    {
        qt::BoxOwner owner(reporter_, this);
        done = shell_.rename_files(qt::to_std_string(find_->text()),
                                   qt::to_std_string(replace_->text()));
    }
    if (done) hide();
}

}  // namespace lom
