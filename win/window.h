// A top-level window built from a form's table: it owns its controls, relays their commands
// and its menu's to the class that shows the form, and keeps its places at its monitor's dpi.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"
#include "win/builder.h"

namespace lom::win {

class Window {
  public:
    /// A hidden window of the form's caption, owned by `owner` (null for the main window).
    /// "form" is the tables' constant data.
    Window(const forms::Form& form, HWND owner);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return hwnd_; }
    const forms::Form& form() const { return form_; }
    UINT dpi() const { return dpi_; }
    /// The control of that name; a name the table lacks is a fault of the program.
    HWND control(std::string_view name) const;
    const std::vector<BuiltControl>& controls() const { return controls_; }
    /// Makes the table's on-demand control of that name with that caption; the existing one
    /// when it has been made.
    HWND add_control(std::string_view name, const std::string& caption);
    /// True when the control has been made (every control but those made on demand).
    bool has_control(std::string_view name) const;

    std::string text(std::string_view name) const;
    void set_text(std::string_view name, const std::string& utf8);
    void set_visible(std::string_view name, bool visible);
    void set_enabled(std::string_view name, bool enabled);
    bool checked(std::string_view name) const;
    void set_checked(std::string_view name, bool on);
    void set_caption(const std::string& utf8);

    /// The entry's state (of the index'th entry of an indexed group); the menu bar is made
    /// again when it changes.
    void set_menu_entry(std::string_view name, int index, const MenuState& state);
    const MenuState* menu_entry(std::string_view name, int index = -1) const;
    /// The command id of the entry, as WM_COMMAND carries it; 0 when there is none.
    int menu_id(std::string_view name, int index = -1) const;

    void show();
    void hide();
    bool visible() const { return IsWindowVisible(hwnd_) != FALSE; }

  protected:
    /// A control's notification (BN_CLICKED for a button).
    virtual void on_control(const forms::Control& control, int code) {
        (void)control;
        (void)code;
    }
    virtual void on_menu(const forms::MenuEntry& entry) { (void)entry; }
    /// Escape: the table's cancel button by default.
    virtual void on_cancel();
    /// The frame's close control; hides the window by default.
    virtual void on_close() { hide(); }
    virtual LRESULT on_notify(const NMHDR& header) {
        (void)header;
        return 0;
    }

  private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    void fit_client();
    void rebuild_menu();
    void make_fonts();
    const forms::Control& row(std::string_view name) const;

    const forms::Form& form_;
    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
    Fonts fonts_;
    std::vector<BuiltControl> controls_;
    std::vector<MenuState> menu_state_;
};

/// Registers the form window class (once) and the common controls.
void register_classes();

}  // namespace lom::win
