/*
 * Copies text between the clipboard and UTF-8 strings. Both directions open the clipboard through
 * a helper that tries ten times, 20 ms apart, and close it again before returning.
 */
#include "win/clipboard.h"

#include <cstring>

#include "base/paths.h"

namespace lom::win {

namespace {

// Another program may hold the clipboard open for a moment.
bool open_clipboard(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(20);
    }
    return false;
}

}  // namespace

std::optional<std::string> clipboard_text(HWND owner) {
    if (!open_clipboard(owner)) return std::nullopt;
    std::string out;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            out = utf8_from_wide(text);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return out;
}

bool set_clipboard_text(HWND owner, const std::string& utf8) {
    const std::wstring text = wide_from_bytes(utf8);
    // The extra element holds the terminating null that readers of CF_UNICODETEXT rely on.
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (data == nullptr) return false;
    auto* copy = static_cast<wchar_t*>(GlobalLock(data));
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(data);
    if (!open_clipboard(owner)) {
        GlobalFree(data);
        return false;
    }
    EmptyClipboard();
    const bool ok = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
    // After a successful SetClipboardData the system owns the block, so it is freed here only on
    // failure.
    if (!ok) GlobalFree(data);
    CloseClipboard();
    return ok;
}

}  // namespace lom::win
