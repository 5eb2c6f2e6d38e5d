/*
 * Moves an item between the window's boxes and form_, and runs the command behind each button. The
 * buttons that work on the whole item follow one path: to_form reads the boxes, a news or shell
 * function works on the form, and from_form shows the outcome. The file name box acts on typing
 * too, and because from_form may write that box itself, the path can run again nested within
 * itself. The site options share one numbering between the constructor, which builds them, and
 * on_control, which finds the site for a clicked name.
 */
#include "win/newswindow.h"

#include "base/clock.h"
#include "lom/utilities.h"
#include "shell/shell.h"
#include "win/clipboard.h"
#include "win/reporter.h"

namespace lom::win {

namespace {

// The "temp" option keeps the last place of the frame whatever the settings hold.
constexpr int kTempOption = 18;

// The text box breaks lines at CR LF pairs; the form keeps the lines as the other front end's
// box gives them, ended by LF.
std::string box_lines(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone CR, a lone LF and a CR LF pair each give one CR LF, so "a\nb\r\nc" becomes
        // "a\r\nb\r\nc" and text already in pairs comes out unchanged.
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string form_lines(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a CR only in front of an LF; a CR standing alone is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

std::string option_name(int number) { return "Option" + std::to_string(number); }

}  // namespace

NewsWindow::NewsWindow(Shell& shell, WindowReporter& reporter, HWND owner)
    : Window(forms::news_form(), owner),
      shell_(shell),
      reporter_(reporter),
      clock_(program_clock()),
      config_(news_config(shell.session().settings(), reporter)) {
    for (std::size_t i = 0; i < config_.sites.size(); ++i) {
        const NewsSite& site = config_.sites[i];
        // The number is the site's place plus one, so index 2 gives "Option3". A scratch site
        // takes "Option18" wherever it stands and still uses up its place. A number for which the
        // form has no control aborts in add_control.
        const int number = site.scratch ? kTempOption : static_cast<int>(i) + 1;
        add_control(option_name(number), site.caption);
    }
}

NewsWindow::~NewsWindow() = default;

void NewsWindow::set_if_changed(std::string_view box, const std::string& value) {
    // Skipping an equal value spares the change notice that a write raises; for "Text1" this is
    // what ends the nesting between from_form and on_control.
    if (text(box) != value) set_text(box, value);
}

// "Label8" is not read, so form_.label keeps what the form functions last put there.
void NewsWindow::to_form() {
    form_.file_name = text("Text1");
    form_.date = text("Text2");
    form_.title = text("Text3");
    form_.newspaper = text("Text4");
    form_.byline = text("Text5");
    form_.address = text("Text6");
    form_.text = form_lines(text("Text7"));
    form_.subhead = text("Text8");
    form_.source = text("Text9");
    form_.single_spaced = checked("Check1");
    form_.as_is = checked("Check2");
}

void NewsWindow::from_form() {
    filling_ = true;
    set_if_changed("Text2", form_.date);
    set_if_changed("Text3", form_.title);
    set_if_changed("Text4", form_.newspaper);
    set_if_changed("Text5", form_.byline);
    set_if_changed("Text6", form_.address);
    // Compared in the box's own CR LF form; with bare LFs, a text of several lines would differ
    // each time and be rewritten.
    set_if_changed("Text7", box_lines(form_.text));
    set_if_changed("Text8", form_.subhead);
    set_if_changed("Text9", form_.source);
    set_checked("Check1", form_.single_spaced);
    set_checked("Check2", form_.as_is);
    set_text("Label8", form_.label);
    filling_ = false;
    // Last: a new name reads every box back for the date and newspaper it brings.
    set_if_changed("Text1", form_.file_name);
}

void NewsWindow::on_control(const forms::Control& control, int code) {
    const std::string_view n = control.name;
    if (n == "Text1") {
        if (code != EN_CHANGE || filling_) return;
        to_form();
        on_file_name_changed(form_);
        from_form();
        return;
    }
    if (code != BN_CLICKED) return;
    if (n.substr(0, 6) == "Option") {
        for (std::size_t i = 0; i < config_.sites.size(); ++i) {
            const int number = config_.sites[i].scratch ? kTempOption : static_cast<int>(i) + 1;
            if (option_name(number) != n) continue;
            choose_site(form_, config_.sites[i]);
            // Only the label goes to the window here; the boxes are neither read nor written.
            set_text("Label8", form_.label);
        }
    } else if (n == "Command1") {
        to_form();
        bool done;
        {
            // The inner scope hands box ownership back before the boxes are refilled and the
            // window may hide.
            BoxOwner owner(reporter_, hwnd());
            done = shell_.news_item(form_);
        }
        from_form();
        if (done) hide();
    } else if (n == "Command2") {
        hide();
    } else if (n == "Command3") {
        to_form();
        cleanme(form_);
        from_form();
    } else if (n == "Command4") {
        to_form();
        // A clipboard that yields no text counts as empty text.
        const bool byline_empty = grab_source(form_, clipboard_text(hwnd()).value_or(""));
        from_form();
        if (byline_empty) SetFocus(this->control("Text5"));
    } else if (n == "Command5") {
        // Works on the box alone; form_ takes up the new byline at the next to_form.
        set_text("Text5", ulc(text("Text5")));
    } else if (n == "Command6") {
        set_visible("Command6", false);
        set_visible("Text9", true);
    } else if (n == "Command7") {
        to_form();
        today(form_, clock_->now());
        from_form();
    }
}

}  // namespace lom::win
