// The rename files window "Rename Files": replaces one text by another in the names of the
// site directory's ordinary files.
#pragma once

#include <QWidget>

class QLineEdit;

namespace lom {

class Shell;

namespace qt {
class WindowReporter;
}

/// Kept, hidden, after "Do it", so the replacement text is there at the next opening; the
/// frame's close control discards it.
class RenameWindow : public QWidget {
    Q_OBJECT

  public:
    /// "*shell" and "*reporter" must remain live while the window is in use.
    RenameWindow(Shell& shell, qt::WindowReporter& reporter, QWidget* parent = nullptr);
    RenameWindow(const RenameWindow&) = delete;
    RenameWindow& operator=(const RenameWindow&) = delete;

    /// Before each showing: the find box gets the first ordinary file of the site directory.
    void renamefiles();

  private slots:
    void on_Command1_clicked();

  private:
    Shell& shell_;
    qt::WindowReporter& reporter_;
    QLineEdit *find_ = nullptr, *replace_ = nullptr;
};

}  // namespace lom
