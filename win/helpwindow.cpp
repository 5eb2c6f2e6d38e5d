/*
 * Shows the help text in one edit control: every page change goes through show_page, which
 * replaces caption and text together and then returns the view to the top left.
 */
#include "win/helpwindow.h"

#include "help/helptext.h"

namespace lom::win {

HelpWindow::HelpWindow(HWND owner) : Window(forms::help_form(), owner) {
    set_caption(std::string(kHelpCaption));
    show_page(1);
}

void HelpWindow::show_page(int n) {
    const HelpPage& page = help_page(n);
    set_caption(std::string(page.title));
    // An edit control breaks lines at CR LF pairs, which the page text has.
    set_text("Text1", help_text(page));
    HWND box = control("Text1");
    // The caret goes to position 0 first, because EM_SCROLLCARET scrolls to wherever the caret
    // stands.
    SendMessageW(box, EM_SETSEL, 0, 0);
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
    SendMessageW(box, WM_VSCROLL, SB_TOP, 0);
    SendMessageW(box, WM_HSCROLL, SB_LEFT, 0);
}

void HelpWindow::on_control(const forms::Control& control, int code) {
    if (code != BN_CLICKED) return;
    const std::string_view n = control.name;
    if (n == "Command2") show_page(1);
    if (n == "Command3") show_page(2);
    if (n == "Command4") show_page(3);
    if (n == "Command5") show_page(4);
    if (n == "Command1") hide();
}

}  // namespace lom::win
