// The help window "LOM HELP": four pages of the page list's and template's notation.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace lom {

/// Kept, hidden, by "close" and by the frame's close control, so the page shown last is
/// shown again at the next opening.
class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    /// Opens at page 1.
    explicit HelpWindow(QWidget* parent = nullptr);
    HelpWindow(const HelpWindow&) = delete;
    HelpWindow& operator=(const HelpWindow&) = delete;

    /// Builds page `n` (1 to 4) afresh and shows it from its top.
    void show_page(int n);

  private slots:
    void on_Command2_clicked();
    void on_Command3_clicked();
    void on_Command4_clicked();
    void on_Command5_clicked();
    void on_Command1_clicked();

  private:
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace lom
