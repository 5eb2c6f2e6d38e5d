/*
 * Puts a command's messages in a modal box and its progress in display windows, whose handles may
 * be null or already destroyed.
 */
#include "win/reporter.h"

#include "base/paths.h"
#include "win/app.h"

namespace lom::win {

namespace {

// UpdateWindow paints the new text at once instead of waiting for the message queue, so it shows
// while a command is still busy.
void show_text(HWND display, std::string_view text) {
    if (display == nullptr || !IsWindow(display)) return;
    SetWindowTextW(display, wide_from_bytes(text).c_str());
    UpdateWindow(display);
}

}  // namespace

void MessageBoxSink::show(HWND parent, const std::string& text) {
    // MessageBoxW fails and shows nothing when its owner no longer exists, so the box then goes up
    // without one.
    if (parent != nullptr && !IsWindow(parent)) parent = nullptr;
    MessageBoxW(parent, wide_from_bytes(text).c_str(), L"lom", MB_OK | MB_SETFOREGROUND);
}

void WindowReporter::set_displays(HWND status, HWND pass_label, HWND directory) {
    status_ = status;
    pass_label_ = pass_label;
    directory_ = directory;
}

void WindowReporter::show_message(const Origin* origin, std::string_view text) {
    sink_.show(parent_, format_message(origin, text));
}

void WindowReporter::show_status(std::string_view text) { show_text(status_, text); }
void WindowReporter::pass_label(std::string_view text) { show_text(pass_label_, text); }
void WindowReporter::show_directory(std::string_view text) { show_text(directory_, text); }

void WindowReporter::process_events() { pump_messages(); }

}  // namespace lom::win
