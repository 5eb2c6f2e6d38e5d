// The news item window "News Item": files one article into a news site's text folder and page
// lists.
#pragma once

#include <memory>

#include "lom/news.h"
#include "win/window.h"

namespace lom {
class Clock;
class Shell;
}  // namespace lom

namespace lom::win {

class WindowReporter;

/// Kept, hidden, by "Abort", by a filed item and by the frame's close control; its boxes stay
/// until "Clear".
class NewsWindow : public Window {
  public:
    /// The site options come from the settings. "*shell" and "*reporter" must remain live
    /// while the window is in use.
    NewsWindow(Shell& shell, WindowReporter& reporter, HWND owner);
    ~NewsWindow() override;

  protected:
    void on_control(const forms::Control& control, int code) override;

  private:
    /// The boxes into the form, and the form back into the boxes that differ.
    void to_form();
    void from_form();
    void set_if_changed(std::string_view box, const std::string& value);

    Shell& shell_;
    WindowReporter& reporter_;
    std::unique_ptr<Clock> clock_;
    NewsConfig config_;
    NewsForm form_;
    bool filling_ = false;
};

}  // namespace lom::win
