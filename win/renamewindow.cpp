/*
 * Hands the old and new strings from two boxes to the shell's rename command, whose message boxes
 * this window owns meanwhile. When the command returns false the window stays open with both
 * strings, ready for another try.
 */
#include "win/renamewindow.h"

#include "shell/shell.h"
#include "win/reporter.h"

namespace lom::win {

RenameWindow::RenameWindow(Shell& shell, WindowReporter& reporter, HWND owner)
    : Window(forms::rename_form(), owner), shell_(shell), reporter_(reporter) {}

void RenameWindow::on_close() { DestroyWindow(hwnd()); }

void RenameWindow::renamefiles() { set_text("Text1", shell_.first_ordinary_file()); }

void RenameWindow::on_control(const forms::Control& control, int code) {
    if (code != BN_CLICKED || control.name != "Command1") return;
    bool done;
    {
        BoxOwner owner(reporter_, hwnd());
        done = shell_.rename_files(text("Text1"), text("Text2"));
    }
    if (done) hide();
}

}  // namespace lom::win
