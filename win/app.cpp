/*
 * Runs the main, draining and modal message loops, all of which hand their messages to dispatch(),
 * so that dialog keys such as Tab work in form windows whichever loop is running.
 */
#include "win/app.h"

#include "win/builder.h"

namespace lom::win {

namespace {

bool is_form_window(HWND hwnd) {
    wchar_t name[32];
    return GetClassNameW(hwnd, name, 32) > 0 && lstrcmpW(name, kFormClass) == 0;
}

}  // namespace

void dispatch(MSG& msg) {
    HWND top = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (top != nullptr && is_form_window(top) && IsDialogMessageW(top, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int run_message_loop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) dispatch(msg);
    return static_cast<int>(msg.wParam);
}

void pump_messages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PeekMessageW has already removed the quit message; posting it again lets the outer
            // loop end with the same exit code.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        dispatch(msg);
    }
}

void run_modal(HWND owner, const std::function<bool()>& done) {
    if (owner != nullptr) EnableWindow(owner, FALSE);
    MSG msg;
    while (!done()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        dispatch(msg);
    }
    // Reached after a quit or a failed GetMessageW too, so the owner is enabled again either way.
    if (owner != nullptr) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
}

}  // namespace lom::win
