// Windows from the control tables: a form's top-level window, its child controls of every kind
// in Tab order, their places at the window's dpi, and its menu bar.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "forms/forms.h"

namespace lom::win {

/// Child control ids are this plus the control's index in its table; menu command ids are
/// kFirstMenuId plus the entry's index.
inline constexpr int kFirstControlId = 100;
inline constexpr int kFirstMenuId = 1000;

/// The window class of every form's window; its procedure is the `Window` class's.
inline constexpr const wchar_t* kFormClass = L"LomForm";

/// The Windows class a control of this kind is made of ("Button", "Edit", ...).
const wchar_t* control_class(forms::Kind kind);

/// The window text that shows `caption` (UTF-8) on a control of this kind: buttons, check
/// boxes, option buttons and frames would take a single "&" for a mnemonic mark.
std::wstring control_text(forms::Kind kind, std::string_view caption);
/// The caption a control's window text shows (control_text undone).
std::string control_caption(forms::Kind kind, std::wstring_view text);

/// The control's rectangle in its window's client area at `dpi`: a control in a frame is
/// placed from the frame's corner.
RECT control_rect(const forms::Form& form, const forms::Control& control, UINT dpi);

/// The control font: the system's message font at the table's point size, at `dpi`.
HFONT make_font(double points, UINT dpi, bool bold = false);

/// A window's control fonts; the window owns them.
struct Fonts {
    HFONT normal = nullptr;
    HFONT bold = nullptr;
};

struct BuiltControl {
    const forms::Control* control = nullptr;
    HWND hwnd = nullptr;
    int id = 0;
};

/// Makes the children of `window` in table order, so that the Tab order is the table's, each
/// visible and enabled as the table says; the default button is the default push button.
/// Controls made on demand are left out.
std::vector<BuiltControl> build_controls(HWND window, const forms::Form& form, UINT dpi,
                                         const Fonts& fonts);

/// The control of the table's row `index`, with that caption.
BuiltControl make_control(HWND window, const forms::Form& form, std::size_t index,
                          std::string_view caption, UINT dpi, const Fonts& fonts);

/// Places (and sets the font of) built controls again, after a change of dpi.
void place_controls(const forms::Form& form, const std::vector<BuiltControl>& controls, UINT dpi,
                    const Fonts& fonts);

/// What a menu entry shows now: the table's state, changed by the window (the jump list).
struct MenuState {
    std::string caption;  ///< UTF-8; "&" shown as it is
    bool enabled = true;
    bool visible = true;
};

/// The table's start state of every entry.
std::vector<MenuState> initial_menu_state(const forms::Form& form);

/// A menu bar of the entries that are visible; null for a form without menus. Separators of
/// a drop-down are kept; a bar entry without entries of its own is a command on the bar.
HMENU build_menu(const forms::Form& form, const std::vector<MenuState>& state);

/// The outer size of a window of that style whose client area is the form's at `dpi`.
SIZE window_size(const forms::Form& form, DWORD style, DWORD ex_style, bool menu, UINT dpi);

}  // namespace lom::win
