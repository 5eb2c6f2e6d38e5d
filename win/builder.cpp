/*
 * Turns a form's tables into live controls and a menu bar. build_controls walks the control table
 * and has make_control create each child from its class, styles, text and pixel rectangle;
 * place_controls later applies rectangles and fonts again at another dpi. Control and menu ids
 * carry the table index, so an entry's id does not shift when others are hidden or left out. The
 * built records point into the form's table, which must stay in place as long as they are used.
 */
#include "win/builder.h"

#include <commctrl.h>

#include <cmath>

#include "base/paths.h"
#include "win/dpi.h"

namespace lom::win {

namespace {

using forms::Kind;

// Gives only the styles that depend on the kind; make_control adds the child, visible, disabled
// and group bits. Tab passes over labels, frames and file lists because they get no WS_TABSTOP
// here.
DWORD kind_style(const forms::Control& c, bool is_default) {
    switch (c.kind) {
        case Kind::kButton:
            return WS_TABSTOP | (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        case Kind::kLabel:
            // A caption shows "&" as it is. A label never paints over the box it overlaps.
            return (c.align == forms::Align::kCenter ? SS_CENTER : SS_LEFT) | SS_NOPREFIX |
                   WS_CLIPSIBLINGS;
        case Kind::kTextBox:
            return WS_TABSTOP | ES_AUTOHSCROLL | (c.read_only ? ES_READONLY : 0);
        case Kind::kMultiLineTextBox:
            // Without both scroll bars, long lines wrap.
            return WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL |
                   ES_NOHIDESEL | (c.both_scroll_bars ? WS_HSCROLL | ES_AUTOHSCROLL : 0) |
                   (c.read_only ? ES_READONLY : 0);
        case Kind::kCheckBox:
            return WS_TABSTOP | BS_AUTOCHECKBOX;
        case Kind::kOptionButton:
            return WS_TABSTOP | BS_AUTORADIOBUTTON;
        case Kind::kFrame:
            return BS_GROUPBOX | WS_CLIPSIBLINGS;
        case Kind::kListBox:
            return WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        case Kind::kSortedListBox:
            return WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT;
        case Kind::kFileList:
            // The file lists only show what the chosen directory holds.
            return WS_VSCROLL | LBS_NOSEL | LBS_NOINTEGRALHEIGHT;
        case Kind::kDriveList:
            return WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
        case Kind::kComboBox:
            return WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
        case Kind::kDirTree:
            return WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    }
    return 0;
}

bool has_client_edge(Kind kind) {
    switch (kind) {
        case Kind::kTextBox:
        case Kind::kMultiLineTextBox:
        case Kind::kListBox:
        case Kind::kSortedListBox:
        case Kind::kFileList:
        case Kind::kDirTree:
            return true;
        default:
            return false;
    }
}

// A menu caption shows "&" as it is; the system would take a single one for a mnemonic mark.
std::wstring menu_text(const std::string& caption) {
    std::wstring out;
    for (wchar_t ch : wide_from_bytes(caption)) {
        if (ch == L'&') out += L'&';
        out += ch;
    }
    return out;
}

// A drop-down list's height covers its open list, not only its edit field.
int combo_list_height(UINT dpi) { return twips_to_pixels(2400, dpi); }

bool is_combo(Kind kind) { return kind == Kind::kDriveList || kind == Kind::kComboBox; }

}  // namespace

// Doubles "&" for the button class only: "R&D" becomes "R&&D". Labels need no doubling because
// kind_style gives them SS_NOPREFIX. The class names are compared as string views, by content and
// not by address.
std::wstring control_text(Kind kind, std::string_view caption) {
    if (control_class(kind) != std::wstring_view(WC_BUTTONW)) return wide_from_bytes(caption);
    std::wstring out;
    for (wchar_t ch : wide_from_bytes(caption)) {
        if (ch == L'&') out += L'&';
        out += ch;
    }
    return out;
}

// Reads from left to right and keeps one "&" of each pair, so "R&&D" gives "R&D". A lone "&"
// stays: "&&&" gives "&&".
std::string control_caption(Kind kind, std::wstring_view text) {
    if (control_class(kind) != std::wstring_view(WC_BUTTONW)) return utf8_from_wide(text);
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size() && text[i + 1] == L'&') ++i;
        out += text[i];
    }
    return utf8_from_wide(out);
}

const wchar_t* control_class(Kind kind) {
    switch (kind) {
        case Kind::kButton:
        case Kind::kCheckBox:
        case Kind::kOptionButton:
        case Kind::kFrame:
            return WC_BUTTONW;
        case Kind::kLabel:
            return WC_STATICW;
        case Kind::kTextBox:
        case Kind::kMultiLineTextBox:
            return WC_EDITW;
        case Kind::kListBox:
        case Kind::kSortedListBox:
        case Kind::kFileList:
            return WC_LISTBOXW;
        case Kind::kDriveList:
        case Kind::kComboBox:
            return WC_COMBOBOXW;
        case Kind::kDirTree:
            return WC_TREEVIEWW;
    }
    return WC_STATICW;
}

// The frame's corner is added in twips, before the conversion, so the sum is rounded once. A
// control at left 120 in a frame at left 600 lands at 720 twips, 48 pixels at 96 dpi. Only one
// level is added, and a frame name that is not found leaves the place counted from the window.
RECT control_rect(const forms::Form& form, const forms::Control& control, UINT dpi) {
    forms::Rect place = control.place;
    if (!control.frame.empty()) {
        if (const forms::Control* frame = form.find(control.frame)) {
            place.left += frame->place.left;
            place.top += frame->place.top;
        }
    }
    return twips_rect(place, dpi);
}

// The message font supplies the face and its rendering settings; height, width and weight are
// replaced. The caller must delete the returned font once no control uses it.
HFONT make_font(double points, UINT dpi, bool bold) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        font = metrics.lfMessageFont;
    } else {
        lstrcpynW(font.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
    }
    // A negative height asks for the character height instead of the cell height. 9 points at 96
    // dpi give 9 * 96 / 72 = 12, so -12.
    font.lfHeight = -static_cast<LONG>(std::lround(points * dpi / 72.0));
    font.lfWidth = 0;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return CreateFontIndirectW(&font);
}

BuiltControl make_control(HWND window, const forms::Form& form, std::size_t index,
                          std::string_view caption, UINT dpi, const Fonts& fonts) {
    const forms::Control& c = form.controls[index];
    const bool is_default = c.kind == Kind::kButton && c.name == form.default_button;
    DWORD style = WS_CHILD | kind_style(c, is_default);
    if (c.visible) style |= WS_VISIBLE;
    if (!c.enabled) style |= WS_DISABLED;
    // Option buttons of one frame are one group for the arrow keys: the group starts at the
    // first of them.
    const bool follows_option = index > 0 && form.controls[index - 1].kind == Kind::kOptionButton &&
                                form.controls[index - 1].frame == c.frame;
    // A group runs up to the next control with WS_GROUP. With two option buttons of one frame and
    // then a check box, the first option opens the group and the check box ends it.
    if (c.kind != Kind::kOptionButton || !follows_option) style |= WS_GROUP;
    const RECT r = control_rect(form, c, dpi);
    const int height = is_combo(c.kind) ? combo_list_height(dpi) : r.bottom - r.top;
    const int id = kFirstControlId + static_cast<int>(index);
    HWND hwnd = CreateWindowExW(has_client_edge(c.kind) ? WS_EX_CLIENTEDGE : 0,
                                control_class(c.kind), control_text(c.kind, caption).c_str(), style,
                                r.left, r.top, r.right - r.left, height, window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
    HFONT font = c.bold && fonts.bold != nullptr ? fonts.bold : fonts.normal;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (is_combo(c.kind)) {
        // The closed box keeps the table's height.
        SendMessageW(hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                     std::max<LPARAM>(1, r.bottom - r.top - 6));
    }
    return {&c, hwnd, id};
}

std::vector<BuiltControl> build_controls(HWND window, const forms::Form& form, UINT dpi,
                                         const Fonts& fonts) {
    std::vector<BuiltControl> out;
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
        // Skipped rows still count in `i`, so ids stay tied to the table while positions in `out`
        // can fall behind it. Find a control by its pointer or id, not by its table index in this
        // vector.
        if (form.controls[i].on_demand) continue;
        out.push_back(make_control(window, form, i, form.controls[i].caption, dpi, fonts));
    }
    // A label or frame overlapping a box (the directory box's top edge runs under two labels)
    // must not paint over it. They take no focus, so below the others the Tab order stays.
    for (const BuiltControl& b : out) {
        if (b.control->kind == Kind::kLabel || b.control->kind == Kind::kFrame) {
            SetWindowPos(b.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    return out;
}

// Rectangles are worked out afresh from the twips, so rounding does not add up over several
// changes of dpi. SWP_NOZORDER keeps the labels and frames at the bottom, where build_controls put
// them.
void place_controls(const forms::Form& form, const std::vector<BuiltControl>& controls, UINT dpi,
                    const Fonts& fonts) {
    for (const BuiltControl& b : controls) {
        const RECT r = control_rect(form, *b.control, dpi);
        const int height = is_combo(b.control->kind) ? combo_list_height(dpi) : r.bottom - r.top;
        SetWindowPos(b.hwnd, nullptr, r.left, r.top, r.right - r.left, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        HFONT font = b.control->bold && fonts.bold != nullptr ? fonts.bold : fonts.normal;
        SendMessageW(b.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

// Makes one state for each entry, separators included, in table order. build_menu pairs state[i]
// with form.menu[i], so states may be changed but not removed or reordered.
std::vector<MenuState> initial_menu_state(const forms::Form& form) {
    std::vector<MenuState> out;
    for (const forms::MenuEntry& e : form.menu) {
        out.push_back({std::string(e.caption), e.enabled, e.visible});
    }
    return out;
}

// Levels 0, 1, 1, 0 make one drop-down with ids 1001 and 1002, then a bar command with id 1003.
// Entries deeper than level 1 join the same drop-down. The bar owns its drop-downs, and the caller
// owns the bar until it is set on a window.
HMENU build_menu(const forms::Form& form, const std::vector<MenuState>& state) {
    if (form.menu.empty()) return nullptr;
    HMENU bar = CreateMenu();
    for (std::size_t i = 0; i < form.menu.size(); ++i) {
        const forms::MenuEntry& top = form.menu[i];
        if (top.level != 0) continue;
        std::size_t end = i + 1;
        while (end < form.menu.size() && form.menu[end].level > 0) ++end;
        const MenuState& top_state = state[i];
        const UINT top_flags = top_state.enabled ? 0 : MF_GRAYED;
        // A hidden bar entry takes its whole drop-down with it: nothing is appended, and the jump
        // at the end of the loop passes its entries.
        if (!top_state.visible) {
        } else if (end == i + 1) {
            AppendMenuW(bar, MF_STRING | top_flags, static_cast<UINT_PTR>(kFirstMenuId + i),
                        menu_text(top_state.caption).c_str());
        } else {
            HMENU popup = CreatePopupMenu();
            for (std::size_t k = i + 1; k < end; ++k) {
                const MenuState& s = state[k];
                if (!s.visible) continue;
                if (s.caption == "-") {
                    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
                    continue;
                }
                AppendMenuW(popup, MF_STRING | (s.enabled ? 0 : MF_GRAYED),
                            static_cast<UINT_PTR>(kFirstMenuId + k), menu_text(s.caption).c_str());
            }
            AppendMenuW(bar, MF_POPUP | top_flags, reinterpret_cast<UINT_PTR>(popup),
                        menu_text(top_state.caption).c_str());
        }
        // The loop's own ++i then lands on `end`, the next bar entry.
        i = end - 1;
    }
    return bar;
}

SIZE window_size(const forms::Form& form, DWORD style, DWORD ex_style, bool menu, UINT dpi) {
    RECT r{0, 0, twips_to_pixels(form.client_width, dpi), twips_to_pixels(form.client_height, dpi)};
    using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    // Looked up at run time, and only once, because older systems lack this function and a direct
    // import would keep the program from starting there.
    static const auto adjust_for_dpi = reinterpret_cast<AdjustForDpiFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjust_for_dpi != nullptr) {
        adjust_for_dpi(&r, style, menu, ex_style, dpi);
    } else {
        // Here the frame is measured at the system's dpi, while the client area still follows
        // `dpi`.
        AdjustWindowRectEx(&r, style, menu, ex_style);
    }
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace lom::win
