// The Windows clipboard as Unicode text (CF_UNICODETEXT), given and taken as UTF-8.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace lom::win {

/// The clipboard's text; empty when it holds none, nothing when it cannot be opened.
std::optional<std::string> clipboard_text(HWND owner);
/// Puts the text on the clipboard in place of what it held; false when it cannot.
bool set_clipboard_text(HWND owner, const std::string& utf8);

}  // namespace lom::win
