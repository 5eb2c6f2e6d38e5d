/*
 * Sends the four boxes through calculate and writes the new width and height back, keeping the
 * values in dims_ between runs.
 */
#include "win/resizerwindow.h"

#include "win/reporter.h"

namespace lom::win {

ResizerWindow::ResizerWindow(WindowReporter& reporter, HWND owner)
    : Window(forms::resizer_form(), owner), reporter_(reporter) {}

void ResizerWindow::on_close() { DestroyWindow(hwnd()); }

void ResizerWindow::on_control(const forms::Control& control, int code) {
    if (code != BN_CLICKED) return;
    const std::string_view n = control.name;
    if (n == "Command1") {
        // Starts from the last run's values, so whatever dims_ holds beyond the four boxed ones
        // carries over.
        Dimensions boxes = dims_;
        boxes.source_width = text("Text1");
        boxes.source_height = text("Text2");
        boxes.new_width = text("Text3");
        boxes.new_height = text("Text4");
        {
            BoxOwner owner(reporter_, hwnd());
            // A refused calculation has been reported and leaves the boxes as they were.
            calculate(boxes, reporter_);
        }
        dims_ = boxes;
        set_text("Text3", boxes.new_width);
        set_text("Text4", boxes.new_height);
    } else if (n == "Command3") {
        // Empties the boxes but not dims_; the next calculation overwrites its four boxed values
        // anyway.
        for (const char* box : {"Text1", "Text2", "Text3", "Text4"}) set_text(box, "");
    } else if (n == "Command2") {
        hide();
    }
}

}  // namespace lom::win
