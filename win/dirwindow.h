// The directory window "Lom directory listing": a drive list, a directory tree and two file
// lists of the chosen directory; "Okay" makes that directory the site directory.
#pragma once

// clang-format off: the other Windows headers need <windows.h> before them.
#include <windows.h>
// clang-format on
#include <commctrl.h>

#include <string>
#include <vector>

#include "win/window.h"

namespace lom {
class Shell;
}

namespace lom::win {

class WindowReporter;

/// The drive roots ("C:\"), in order.
std::vector<std::wstring> drive_roots();

/// Modal: `run` returns when a directory was taken or the window was left.
class DirWindow : public Window {
  public:
    /// Opens at the site directory. "*shell" and "*reporter" must remain live while the
    /// window is in use.
    DirWindow(Shell& shell, WindowReporter& reporter, HWND owner);

    /// Shows the window with its owner disabled until it ends.
    void run();
    bool done() const { return done_; }
    /// The directory chosen in the tree, ending with "\".
    std::string chosen_dir() const;
    /// Chooses a directory in the tree, as a click on it does (the levels above it open).
    void open_at(const std::wstring& root, const std::wstring& dir);

  protected:
    void on_control(const forms::Control& control, int code) override;
    void on_close() override { done_ = true; }
    LRESULT on_notify(const NMHDR& header) override;

  private:
    HTREEITEM add_item(HTREEITEM parent, const std::wstring& path, const std::wstring& label);
    void fill_children(HTREEITEM item);
    void show_files(const std::wstring& dir);

    Shell& shell_;
    WindowReporter& reporter_;
    std::vector<std::wstring> roots_;
    std::vector<std::wstring> item_paths_;
    bool done_ = false;
};

}  // namespace lom::win
