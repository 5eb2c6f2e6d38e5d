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
    const std::string find = text("Text1");
    Summary s;
    {
        BoxOwner owner(reporter_, hwnd());
        s = shell_.session().rename_files(find, text("Text2"));
    }
    // An empty find box has been reported, and the window stays for the user to fill it in.
    if (!find.empty() && !s.refused) hide();
}

}  // namespace lom::win
