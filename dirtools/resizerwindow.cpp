/*
 * Builds a fixed-layout window of four text boxes and three buttons, and runs the dimension
 * calculator on what the boxes hold. Calculate copies the box texts into a Dimensions value,
 * passes it to calculate() and writes the new pair back. Between clicks dims_ carries the
 * remembered source pair, which has no box of its own.
 */
#include "dirtools/resizerwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/reporter.h"
#include "ui/text.h"
#include "ui/twips.h"

namespace lom {

namespace {

// In twips, 1440 to the inch: at 96 dpi the client area is 297 by 137 pixels.
constexpr int kClientWidth = 4455;
constexpr int kClientHeight = 2055;
constexpr double kControlFontPoints = 7.5;

}  // namespace

ResizerWindow::ResizerWindow(ui::WindowReporter& reporter, QWidget* parent)
    : QWidget(parent, Qt::Window), reporter_(reporter) {
    setObjectName(QStringLiteral("Resizer"));
    setWindowTitle(QStringLiteral("Convert dimensions"));
    setAttribute(Qt::WA_DeleteOnClose);
    const double dpi = ui::fit_window(this, kClientWidth, kClientHeight, kControlFontPoints);
    auto at = [dpi](int l, int t, int w, int h) { return ui::twips_rect(l, t, w, h, dpi); };

    auto box = [&](const char* name, QRect place) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromUtf8(name));
        b->setGeometry(place);
        return b;
    };
    auto label = [&](const char* name, const char* caption, QRect place) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromUtf8(name));
        l->setGeometry(place);
        l->setAlignment(Qt::AlignCenter);
    };
    auto button = [&](const char* name, const char* caption, QRect place) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setGeometry(place);
    };
    source_width_ = box("Text1", at(1080, 360, 1095, 375));
    label("Label1", "X", at(2280, 360, 255, 375));
    source_height_ = box("Text2", at(2520, 360, 1095, 375));
    label("Label2", "=", at(720, 840, 255, 375));
    new_width_ = box("Text3", at(1080, 840, 1095, 375));
    label("Label3", "X", at(2280, 840, 255, 375));
    new_height_ = box("Text4", at(2520, 840, 1095, 375));
    button("Command1", "Calculate", at(360, 1440, 1215, 375));
    button("Command3", "Clear", at(1680, 1440, 1215, 375));
    button("Command2", "Done", at(3120, 1440, 1095, 375));
    // Must follow the creation of the buttons: it pairs on_Command1_clicked and the like with
    // children by object name, so renaming a child disconnects its slot.
    QMetaObject::connectSlotsByName(this);
}

void ResizerWindow::on_Command1_clicked() {
    // Starting from dims_ rather than an empty value keeps last_width and last_height for
    // calculate().
    Dimensions boxes = dims_;
    boxes.source_width = ui::to_std_string(source_width_->text());
    boxes.source_height = ui::to_std_string(source_height_->text());
    boxes.new_width = ui::to_std_string(new_width_->text());
    boxes.new_height = ui::to_std_string(new_height_->text());
    reporter_.set_parent(this);
    // A refused calculation has been reported and leaves the boxes as they were.
    calculate(boxes, reporter_);
    reporter_.set_parent(parentWidget());
    dims_ = boxes;
    new_width_->setText(ui::to_qstring(boxes.new_width));
    new_height_->setText(ui::to_qstring(boxes.new_height));
}

void ResizerWindow::on_Command3_clicked() {
    // Leaves dims_ alone, so the remembered source pair outlasts a Clear.
    for (QLineEdit* b : {source_width_, source_height_, new_width_, new_height_}) b->clear();
}

// Hiding does not trigger WA_DeleteOnClose, so the window object keeps its boxes and dims_;
// closing it deletes them.
void ResizerWindow::on_Command2_clicked() { hide(); }

}  // namespace lom
