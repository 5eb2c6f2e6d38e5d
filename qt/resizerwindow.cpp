/*
 * Runs the calculator's three buttons over four text boxes: one calculates from them and writes
 * the new pair back, one clears them, one hides the window.
 */
#include "qt/resizerwindow.h"

#include <QLineEdit>

#include "qt/builder.h"
#include "qt/reporter.h"
#include "qt/text.h"

namespace lom {

ResizerWindow::ResizerWindow(qt::WindowReporter& reporter, QWidget* parent)
    : QWidget(parent, Qt::Window), reporter_(reporter) {
    setAttribute(Qt::WA_DeleteOnClose);
    qt::build_form(forms::resizer_form(), this);
    auto box = [this](const char* name) { return findChild<QLineEdit*>(QString::fromUtf8(name)); };
    source_width_ = box("Text1");
    source_height_ = box("Text2");
    new_width_ = box("Text3");
    new_height_ = box("Text4");
    // The slots are matched to controls by object name, so this has to follow build_form().
    QMetaObject::connectSlotsByName(this);
}

void ResizerWindow::on_Command1_clicked() {
    // Starts from the last result, since dims_ also carries a source pair that the boxes don't
    // show; only the four texts are replaced.
    Dimensions boxes = dims_;
    boxes.source_width = qt::to_std_string(source_width_->text());
    boxes.source_height = qt::to_std_string(source_height_->text());
    boxes.new_width = qt::to_std_string(new_width_->text());
    boxes.new_height = qt::to_std_string(new_height_->text());
    {
        qt::BoxOwner owner(reporter_, this);
        // A refused calculation has been reported and leaves the boxes as they were.
        calculate(boxes, reporter_);
    }
    dims_ = boxes;
    new_width_->setText(qt::to_qstring(boxes.new_width));
    new_height_->setText(qt::to_qstring(boxes.new_height));
}

void ResizerWindow::on_Command3_clicked() {
    // dims_ stays as it was, so the next calculation still starts from it.
    for (QLineEdit* b : {source_width_, source_height_, new_width_, new_height_}) b->clear();
}

void ResizerWindow::on_Command2_clicked() { hide(); }

}  // namespace lom
