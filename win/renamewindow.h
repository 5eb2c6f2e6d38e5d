// The window "Rename Files": replaces a string in the names of the site directory's files.
#pragma once

#include "win/window.h"

namespace lom {
class Shell;
}

namespace lom::win {

class WindowReporter;

/// "Do it" hides it for the next use; its frame's close control discards it.
class RenameWindow : public Window {
  public:
    /// "*shell" and "*reporter" must remain live while the window is in use.
    RenameWindow(Shell& shell, WindowReporter& reporter, HWND owner);
    /// Offers the site directory's first ordinary file as the string to replace.
    void renamefiles();

  protected:
    void on_control(const forms::Control& control, int code) override;
    void on_close() override;

  private:
    Shell& shell_;
    WindowReporter& reporter_;
};

}  // namespace lom::win
