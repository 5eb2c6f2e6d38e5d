// The main window "LOM": the site directory, the build buttons and every menu command. It shows
// the Shell's state and relays its commands to the Shell, as the Qt program's main window does.
#pragma once

#include <memory>
#include <string_view>

#include "lom/utilities.h"
#include "win/window.h"

namespace lom {
class Shell;
}

namespace lom::win {

class EmailFixWindow;
class HelpWindow;
class NewsWindow;
class RenameWindow;
class ResizerWindow;
class WindowReporter;

class MainWindow : public Window {
  public:
    /// "*shell" and "*reporter" must remain live while the window is in use; the window
    /// gives the reporter its displays and becomes the owner of its message boxes.
    MainWindow(Shell& shell, WindowReporter& reporter);
    ~MainWindow() override;

    /// Exactly "off" disables "Do it!", "do one", "group" and "Exit"; any other text enables.
    void toggler(std::string_view state);
    /// Left edge of the screen, 5580 twips above its bottom.
    void place_on_screen();
    /// Closing the window ends the program's message loop (lom-gui.exe's own window only).
    void set_quit_on_close(bool quit) { quit_on_close_ = quit; }
    /// The window has been closed (it goes once a running command has ended).
    bool closed() const { return closed_; }

    /// The windows opened from this one; null until first opened, or after their frame's
    /// close control discarded them.
    RenameWindow* rename_window() const;
    ResizerWindow* resizer_window() const;
    EmailFixWindow* emailfix_window() const;
    NewsWindow* news_window() const;
    HelpWindow* help_window() const;

  protected:
    void on_control(const forms::Control& control, int code) override;
    void on_menu(const forms::MenuEntry& entry) override;
    /// Escape stops a long build or group batch after the page or site it is writing.
    void on_cancel() override;
    /// Closing the window while a command runs asks that command to end.
    void on_close() override;

  private:
    /// Shows the shell's state: which buttons, labels and menu entries (main_form_shown).
    void refresh();
    void convert_clipboard(ConvertMode mode);
    EmailFixWindow& emailfix();
    template <typename Command>
    void run_build(Command command);
    void finish_close();

    Shell& shell_;
    WindowReporter& reporter_;
    bool quit_on_close_ = false;
    bool close_pending_ = false;
    bool closed_ = false;
    std::unique_ptr<RenameWindow> rename_;
    std::unique_ptr<ResizerWindow> resizer_;
    std::unique_ptr<EmailFixWindow> emailfix_;
    std::unique_ptr<NewsWindow> news_;
    std::unique_ptr<HelpWindow> help_;
};

}  // namespace lom::win
