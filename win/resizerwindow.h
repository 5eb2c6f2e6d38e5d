// The dimension calculator "Convert dimensions": a width and height pair scaled to one new
// dimension.
#pragma once

#include "dirtools/resizer.h"
#include "win/window.h"

namespace lom::win {

class WindowReporter;

/// "Done" hides it for the next use; its frame's close control discards it.
class ResizerWindow : public Window {
  public:
    /// "*reporter" must remain live while the window is in use.
    ResizerWindow(WindowReporter& reporter, HWND owner);

  protected:
    void on_control(const forms::Control& control, int code) override;
    void on_close() override;

  private:
    WindowReporter& reporter_;
    Dimensions dims_;
};

}  // namespace lom::win
