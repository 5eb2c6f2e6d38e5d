// The converter window "Convert to html": converts the clipboard's text in one of seven modes
// and puts the result back on the clipboard.
#pragma once

#include <QWidget>

#include "converters/emailfixform.h"
#include "lom/utilities.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace lom {

class Shell;

namespace qt {
class WindowReporter;
}

/// Kept, hidden, after every conversion for the rest of the run, with the check boxes a mode
/// hid still hidden; the frame's close control discards it and its mode.
class EmailFixWindow : public QWidget {
    Q_OBJECT

  public:
    /// "*shell" and "*reporter" must remain live while the window is in use.
    EmailFixWindow(Shell& shell, qt::WindowReporter& reporter, QWidget* parent = nullptr);
    EmailFixWindow(const EmailFixWindow&) = delete;
    EmailFixWindow& operator=(const EmailFixWindow&) = delete;

    /// "Convert to HTML": shows "No <p> (links list)" again and the window, mode unchanged.
    void convert_to_html();
    /// A mode entry of the Utils menu: shows the window in that mode (not kHtml, kParagraphs).
    void open_mode(ConvertMode mode);
    ConvertMode mode() const { return form_.mode; }

  private slots:
    void on_Command1_clicked();
    void on_Command2_clicked();

  private:
    void show_window();
    /// Shows the form's captions and which boxes stand.
    void show_form();
    void weredone();
    ConvertOptions options() const;

    Shell& shell_;
    qt::WindowReporter& reporter_;
    EmailFixForm form_;
    QLabel* mode_label_ = nullptr;
    QCheckBox *smart_quotes_ = nullptr, *links_list_ = nullptr, *single_spaced_ = nullptr,
              *poetry_br_br_ = nullptr, *poetry_br_p_ = nullptr;
    QLineEdit* prefix_ = nullptr;
};

}  // namespace lom
