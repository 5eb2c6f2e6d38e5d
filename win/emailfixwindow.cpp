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

void EmailFixWindow::convert_to_html() {
    set_visible("Check1", true);
    show();
}

void EmailFixWindow::open_mode(ConvertMode mode) {
    show();
    if (const ConvertModeLook* look = convert_mode_look(mode)) {
        mode_ = mode;
        set_caption(std::string(look->caption));
        set_text("Label1", std::string(look->label));
        for (std::string_view box : look->hides) set_visible(box, false);
        if (look->shows_prefix) set_visible("Text1", true);
    }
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
    const Session& session = shell_.session();
    if (auto to = session.settings().get(kFormRecipientKey)) o.recipient = decode_text(*to);
    o.settings_file = session.config_dir() + "settings.ini";
    return o;
}

void EmailFixWindow::on_control(const forms::Control& control, int code) {
    if (code != BN_CLICKED) return;
    if (control.name == "Command1") {
        {
            BoxOwner owner(reporter_, hwnd());
            if (const std::optional<std::string> in = clipboard_text(hwnd()); !in) {
                reporter_.message(nullptr, "Cannot open the clipboard");
            } else if (auto out = convert_text(mode_, converter_input(*in), options(), reporter_)) {
                // A text that cannot be converted has been reported; the clipboard keeps it.
                if (!set_clipboard_text(hwnd(), encode_utf8(*out))) {
                    reporter_.message(nullptr, "Cannot put the text on the clipboard");
                }
            }
        }
        weredone();
    } else if (control.name == "Command2") {
        weredone();
    }
}

void EmailFixWindow::weredone() {
    hide();
    set_caption(std::string(kConvertDoneCaption));
    mode_ = ConvertMode::kHtml;
    set_visible("Text1", false);
    set_text("Label1", "");
    set_checked("Check1", false);
    set_checked("Check2", false);
}

}  // namespace lom::win
