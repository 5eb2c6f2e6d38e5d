// The help window: four pages of the help text, one at a time, with a button for each.
#pragma once

#include "win/window.h"

namespace lom::win {

/// Kept for the rest of the run once made; its frame's close control hides it.
class HelpWindow : public Window {
  public:
    explicit HelpWindow(HWND owner);
    /// Page `n` (1 to 4) in the box, scrolled to its start, its title as the caption.
    void show_page(int n);

  protected:
    void on_control(const forms::Control& control, int code) override;
};

}  // namespace lom::win
