#include "dirtools/renamewindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/shell.h"
#include "ui/reporter.h"
#include "ui/text.h"
#include "ui/twips.h"

namespace lom {

namespace {

constexpr int kClientWidth = 4575;
constexpr int kClientHeight = 1815;
constexpr double kControlFontPoints = 7.5;

}  // namespace

RenameWindow::RenameWindow(Shell& shell, ui::WindowReporter& reporter, QWidget* parent)
    : QWidget(parent, Qt::Window), shell_(shell), reporter_(reporter) {
    setObjectName(QStringLiteral("Form_rename"));
    setWindowTitle(QStringLiteral("Rename Files"));
    setAttribute(Qt::WA_DeleteOnClose);
    const double dpi = ui::fit_window(this, kClientWidth, kClientHeight, kControlFontPoints);
    auto at = [dpi](int l, int t, int w, int h) { return ui::twips_rect(l, t, w, h, dpi); };

    auto* find_label = new QLabel(QStringLiteral("Replace this string:"), this);
    find_label->setObjectName(QStringLiteral("Label1"));
    find_label->setGeometry(at(840, 360, 1455, 375));
    find_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("Text1"));
    find_->setGeometry(at(2400, 240, 1935, 375));
    auto* with_label = new QLabel(QStringLiteral("With this string"), this);
    with_label->setObjectName(QStringLiteral("Label2"));
    // Wider than drawn, up to the box: the caption is cut in today's wider dialog fonts.
    with_label->setGeometry(at(1080, 720, 1275, 375));
    replace_ = new QLineEdit(this);
    replace_->setObjectName(QStringLiteral("Text2"));
    replace_->setGeometry(at(2400, 720, 1935, 375));
    auto* do_it = new QPushButton(QStringLiteral("Do it"), this);
    do_it->setObjectName(QStringLiteral("Command1"));
    do_it->setGeometry(at(2400, 1200, 1455, 375));
    QMetaObject::connectSlotsByName(this);
}

void RenameWindow::renamefiles() {
    // The desktop program's site directory is the process's current directory, which is
    // what the disk's relative names resolve against.
    find_->setText(ui::to_qstring(shell_.first_ordinary_file()));
}

void RenameWindow::on_Command1_clicked() {
    const std::string find = ui::to_std_string(find_->text());
    reporter_.set_parent(this);
    const Summary s = shell_.session().rename_files(find, ui::to_std_string(replace_->text()));
    reporter_.set_parent(parentWidget());
    // An empty find box has been reported, and the window stays for the user to fill it in.
    if (!find.empty() && !s.refused) hide();
}

}  // namespace lom
