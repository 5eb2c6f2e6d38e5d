// The converter window "Convert to html": converts the clipboard's text in one of seven modes
// and puts the result back on the clipboard.
#pragma once

#include "converters/convert.h"
#include "converters/emailfixform.h"
#include "win/window.h"

namespace lom {
class Shell;
}

namespace lom::win {

class WindowReporter;

/// Kept, hidden, after every conversion for the rest of the run, with the check boxes a mode
/// hid still hidden; the frame's close control discards it and its mode.
class EmailFixWindow : public Window {
  public:
    /// "*shell" and "*reporter" must remain live while the window is in use.
    EmailFixWindow(Shell& shell, WindowReporter& reporter, HWND owner);

    /// "Convert to HTML": shows "No <p> (links list)" again and the window, mode unchanged.
    void convert_to_html();
    /// A mode entry of the Utils menu: shows the window in that mode (not kHtml, kParagraphs).
    void open_mode(ConvertMode mode);
    ConvertMode mode() const { return form_.mode; }

  protected:
    void on_control(const forms::Control& control, int code) override;
    void on_close() override;

  private:
    /// Shows the form's captions and which boxes stand.
    void show_form();
    void weredone();
    ConvertOptions options() const;

    Shell& shell_;
    WindowReporter& reporter_;
    EmailFixForm form_;
};

}  // namespace lom::win
