/*
 * Builds a top-level window from a form description and turns its messages into calls of
 * on_control, on_menu, on_notify and on_close. The constructor creates the frame, ties the object
 * to it, then makes fonts, controls and menu and sizes the frame last, each step using what the
 * earlier ones left. Controls are looked up by name among those built so far, and menu entries by
 * name and index in a state list that runs parallel to the form's menu. The window can be
 * destroyed before the object, and hwnd_ is null from then on.
 */
#include "win/window.h"

#include <commctrl.h>

#include <cstdlib>

#include "base/paths.h"
#include "win/dpi.h"

namespace lom::win {

namespace {

// Not WS_CLIPCHILDREN: the window paints the background inside a frame, which a frame leaves.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

std::wstring window_text(HWND hwnd) {
    // The reported length leaves out the terminating null, so one more is reserved for it and the
    // copied count cuts it off: "abc" needs 4 places and ends with 3.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

void register_classes() {
    // Each window's constructor calls this, but a class name can be registered only once in a
    // process.
    static bool done = false;
    if (done) return;
    done = true;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    // Messages sent while CreateWindowExW runs come before any object is tied to the window, so
    // the class starts with the default procedure and the constructor puts in its own.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    // Windows expects a system colour here as its index plus one, which keeps index 0 apart from a
    // null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    RegisterClassExW(&wc);
}

Window::Window(const forms::Form& form, HWND owner) : form_(form) {
    register_classes();
    menu_state_ = initial_menu_state(form_);
    // The size of 100 by 100 is provisional; fit_client sets the real one once the DPI and the
    // menu are known.
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, wide_from_bytes(form_.caption).c_str(),
                            kStyle, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, owner, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (hwnd_ == nullptr) std::abort();
    // The address goes in before the procedure that reads it.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::procedure));
    dpi_ = window_dpi(hwnd_);
    make_fonts();
    controls_ = build_controls(hwnd_, form_, dpi_, fonts_);
    rebuild_menu();
    fit_client();
}

Window::~Window() {
    if (hwnd_ != nullptr) {
        // With the address cleared, the messages DestroyWindow sends go to the default procedure.
        // Otherwise handle could call virtual methods after the derived part of the object is
        // gone.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    // The fonts go after the window, since its controls use them until they are destroyed.
    if (fonts_.normal != nullptr) DeleteObject(fonts_.normal);
    if (fonts_.bold != nullptr) DeleteObject(fonts_.bold);
}

void Window::make_fonts() {
    const Fonts old = fonts_;
    fonts_.normal = make_font(form_.font_points, dpi_);
    fonts_.bold = make_font(form_.font_points, dpi_, true);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.normal), FALSE);
    // Moves the controls to the new fonts before the old ones are deleted below. On the
    // constructor's call there are no controls yet, and build_controls gets the fonts directly.
    if (!controls_.empty()) place_controls(form_, controls_, dpi_, fonts_);
    if (old.normal != nullptr) DeleteObject(old.normal);
    if (old.bold != nullptr) DeleteObject(old.bold);
}

HWND Window::add_control(std::string_view name, const std::string& caption) {
    for (const BuiltControl& b : controls_) {
        // A control that is already built keeps its caption; the one passed in is not applied.
        if (b.control->name == name) return b.hwnd;
    }
    for (std::size_t i = 0; i < form_.controls.size(); ++i) {
        if (form_.controls[i].name != name) continue;
        controls_.push_back(make_control(hwnd_, form_, i, caption, dpi_, fonts_));
        return controls_.back().hwnd;
    }
    std::abort();
}

// False also for a control that the form describes but that has not been built yet.
bool Window::has_control(std::string_view name) const {
    for (const BuiltControl& b : controls_) {
        if (b.control->name == name) return true;
    }
    return false;
}

void Window::fit_client() {
    const SIZE outer =
        window_size(form_, kStyle, WS_EX_CONTROLPARENT, GetMenu(hwnd_) != nullptr, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that takes two lines, or a frame of another size than computed, is made up.
    RECT client;
    GetClientRect(hwnd_, &client);
    const int want_w = twips_to_pixels(form_.client_width, dpi_);
    const int want_h = twips_to_pixels(form_.client_height, dpi_);
    // A client rectangle starts at 0, so right and bottom are its size. If 400 by 300 is wanted
    // and a wrapped menu leaves 400 by 280, the outer height grows by 20.
    if (client.right != want_w || client.bottom != want_h) {
        SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx + want_w - client.right,
                     outer.cy + want_h - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HWND Window::control(std::string_view name) const {
    for (const BuiltControl& b : controls_) {
        if (b.control->name == name) return b.hwnd;
    }
    // Asking for a control that is not built ends the program, so callers unsure of a name need
    // has_control first.
    std::abort();
}

const forms::Control& Window::row(std::string_view name) const {
    for (const BuiltControl& b : controls_) {
        if (b.control->name == name) return *b.control;
    }
    std::abort();
}

std::string Window::text(std::string_view name) const {
    return control_caption(row(name).kind, window_text(control(name)));
}

void Window::set_text(std::string_view name, const std::string& utf8) {
    HWND c = control(name);
    SetWindowTextW(c, control_text(row(name).kind, utf8).c_str());
    // A label over the window's background paints its new text at once, not only its box.
    UpdateWindow(c);
}

void Window::set_visible(std::string_view name, bool visible) {
    ShowWindow(control(name), visible ? SW_SHOWNA : SW_HIDE);
}

void Window::set_enabled(std::string_view name, bool enabled) {
    EnableWindow(control(name), enabled ? TRUE : FALSE);
}

bool Window::checked(std::string_view name) const {
    return SendMessageW(control(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Window::set_checked(std::string_view name, bool on) {
    SendMessageW(control(name), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Window::set_caption(const std::string& utf8) {
    SetWindowTextW(hwnd_, wide_from_bytes(utf8).c_str());
}

void Window::set_menu_entry(std::string_view name, int index, const MenuState& state) {
    for (std::size_t i = 0; i < form_.menu.size(); ++i) {
        const forms::MenuEntry& e = form_.menu[i];
        if (e.name != name || e.index != index) continue;
        MenuState& now = menu_state_[i];
        // An unchanged state returns early, because any change rebuilds the whole menu bar. A name
        // and index that match no entry are ignored.
        if (now.caption == state.caption && now.enabled == state.enabled &&
            now.visible == state.visible) {
            return;
        }
        now = state;
        rebuild_menu();
        return;
    }
}

const MenuState* Window::menu_entry(std::string_view name, int index) const {
    for (std::size_t i = 0; i < form_.menu.size(); ++i) {
        if (form_.menu[i].name == name && form_.menu[i].index == index) return &menu_state_[i];
    }
    return nullptr;
}

int Window::menu_id(std::string_view name, int index) const {
    for (std::size_t i = 0; i < form_.menu.size(); ++i) {
        if (form_.menu[i].name == name && form_.menu[i].index == index) {
            // The id encodes the entry's position: position 3 gives kFirstMenuId + 3, and handle
            // subtracts to get 3 back. An unknown entry gives 0.
            return kFirstMenuId + static_cast<int>(i);
        }
    }
    return 0;
}

void Window::rebuild_menu() {
    HMENU old = GetMenu(hwnd_);
    HMENU bar = build_menu(form_, menu_state_);
    if (bar == nullptr && old == nullptr) return;
    // SetMenu does not destroy the menu it replaces, so the old one is freed here, after it is
    // detached. A null bar removes the menu.
    SetMenu(hwnd_, bar);
    if (old != nullptr) DestroyMenu(old);
    DrawMenuBar(hwnd_);
}

void Window::show() {
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
}

void Window::hide() { ShowWindow(hwnd_, SW_HIDE); }

void Window::on_cancel() {
    if (form_.cancel_button.empty()) return;
    for (const BuiltControl& b : controls_) {
        // Esc acts as a click on the cancel button, so it does nothing while that button is
        // disabled or hidden.
        if (b.control->name == form_.cancel_button && IsWindowEnabled(b.hwnd) &&
            IsWindowVisible(b.hwnd)) {
            on_control(*b.control, BN_CLICKED);
            return;
        }
    }
}

LRESULT CALLBACK Window::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // No object is tied to the window while the destructor destroys it, or once WM_NCDESTROY has
    // been handled.
    if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
    return self->handle(message, wparam, lparam);
}

LRESULT Window::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wparam);
            const int code = HIWORD(wparam);
            // A zero lparam means that no control sent the command; a control with this same id
            // still reaches the search below.
            if (id == IDCANCEL && lparam == 0) {
                on_cancel();
                return 0;
            }
            if (id == IDOK && lparam == 0) {
                // Enter with the focus on no button: the default button.
                for (const BuiltControl& b : controls_) {
                    if (b.control->name == form_.default_button && IsWindowEnabled(b.hwnd) &&
                        IsWindowVisible(b.hwnd)) {
                        on_control(*b.control, BN_CLICKED);
                        break;
                    }
                }
                return 0;
            }
            if (lparam != 0) {
                for (const BuiltControl& b : controls_) {
                    if (b.id == id) {
                        // The handler may add controls, which can move the storage of controls_,
                        // so the loop must be left right after the call. The other loops that call
                        // on_control do the same.
                        on_control(*b.control, code);
                        return 0;
                    }
                }
            }
            const int menu_index = id - kFirstMenuId;
            // An id below kFirstMenuId gives a negative index, which must be ruled out before the
            // cast turns it into a huge one.
            if (lparam == 0 && menu_index >= 0 &&
                static_cast<std::size_t>(menu_index) < form_.menu.size()) {
                const MenuState& s = menu_state_[static_cast<std::size_t>(menu_index)];
                // A greyed or hidden entry does nothing, even when its id is sent.
                if (s.enabled && s.visible) {
                    on_menu(form_.menu[static_cast<std::size_t>(menu_index)]);
                }
                return 0;
            }
            break;
        }
        // Dialog keyboard handling asks this to learn which button Enter presses; 0 says there is
        // none.
        case DM_GETDEFID:
            for (const BuiltControl& b : controls_) {
                if (b.control->name == form_.default_button) {
                    return MAKELONG(b.id, DC_HASDEFID);
                }
            }
            return 0;
        case WM_NOTIFY:
            return on_notify(*reinterpret_cast<const NMHDR*>(lparam));
        case WM_CLOSE:
            // The default procedure would destroy the window, so it is bypassed and on_close
            // decides between hiding and destroying.
            on_close();
            return 0;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wparam);
            // Fonts and control places depend on dpi_, so it is set first.
            make_fonts();
            const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
            // Only the position of the suggested rectangle is used; fit_client works out the size
            // from the form at the new DPI.
            SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            fit_client();
            return 0;
        }
        case WM_NCDESTROY: {
            // This is the window's last message. Clearing hwnd_ keeps the destructor from
            // destroying the window again, and the local copy still serves the default procedure.
            HWND gone = hwnd_;
            SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
            hwnd_ = nullptr;
            return DefWindowProcW(gone, message, wparam, lparam);
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

}  // namespace lom::win
