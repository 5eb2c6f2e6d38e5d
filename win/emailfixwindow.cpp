/*
 * Converts the clipboard's text in place, with options taken from check boxes and a prefix box.
 * Opening a mode changes form_, and show_form copies that state to the controls. Command1 reads
 * the clipboard, converts and writes back; both buttons finish through weredone, which hides the
 * window and resets it for the next use.
 */
#include "win/emailfixwindow.h"

#include "base/text.h"
#include "converters/unicodetext.h"
#include "shell/shell.h"
#include "win/app.h"
#include "win/clipboard.h"
#include "win/reporter.h"

namespace lom::win {

EmailFixWindow::EmailFixWindow(Shell& shell, WindowReporter& reporter, HWND owner)
    : Window(forms::emailfix_form(), owner), shell_(shell), reporter_(reporter) {}

void EmailFixWindow::on_close() { DestroyWindow(hwnd()); }

void EmailFixWindow::show_form() {
    set_caption(form_.caption);
    set_text("Label1", form_.label);
    for (const forms::Control& c : form().controls) {
        if (c.kind == forms::Kind::kCheckBox) set_visible(c.name, !form_.hidden.contains(c.name));
    }
    set_visible("Text1", form_.prefix_shown);
}

void EmailFixWindow::convert_to_html() {
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function that changes form_.
    lom::convert_to_html(form_);
    show_form();
    show();
}

void EmailFixWindow::open_mode(ConvertMode mode) {
    show();
    lom::open_mode(form_, mode);
    show_form();
    // The new captions are seen at once.
    pump_messages();
}

ConvertOptions EmailFixWindow::options() const {
    ConvertOptions o;
    o.html.links_list = checked("Check1");
    o.html.single_spaced = checked("Check2");
    o.html.poetry_br_p = checked("Check3");
    o.html.poetry_br_br = checked("Check6");
    o.keep_smart_quotes = checked("Check4");
    o.prefix = decode_text(text("Text1"));
    return o;
}

void EmailFixWindow::on_control(const forms::Control& control, int code) {
    if (code != BN_CLICKED) return;
    if (control.name == "Command1") {
        {
            BoxOwner owner(reporter_, hwnd());
            // Only a clipboard that cannot be opened is reported here; one without text gives an
            // empty string, which is still converted.
            if (const std::optional<std::string> in = clipboard_text(hwnd()); !in) {
                reporter_.message(nullptr, "Cannot open the clipboard");
            } else if (auto out = shell_.convert(form_.mode, *in, options())) {
                // A text that cannot be converted has been reported; the clipboard keeps it.
                if (!set_clipboard_text(hwnd(), *out)) {
                    reporter_.message(nullptr, "Cannot put the text on the clipboard");
                }
            }
        }
        // Runs after a failure too. It must follow the conversion, because it clears ticks that
        // options() reads.
        weredone();
    } else if (control.name == "Command2") {
        weredone();
    }
}

void EmailFixWindow::weredone() {
    // Hiding comes first, so the user does not see the ticks and captions being reset.
    hide();
    lom::weredone(form_);
    for (std::string_view box : kUntickedWhenDone) set_checked(box, false);
    show_form();
}

}  // namespace lom::win
