// What the window tests share: a message sink that counts boxes, a scratch directory that is
// the process's current directory while it lives, and controls read through the Windows API.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/paths.h"
#include "win/reporter.h"

namespace lom::wintesting {

/// Keeps the text of every message box instead of showing it.
class RecordingSink : public win::MessageSink {
  public:
    void show(HWND, const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

inline void write_file(const std::filesystem::path& path, const std::string& bytes = "x") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A fresh directory, with a configuration directory of its own as LOM_HOME; the current
/// directory and LOM_HOME come back at the end.
class Scratch {
  public:
    Scratch() : old_dir_(std::filesystem::current_path()) {
        old_home_ = environment_variable("LOM_HOME");
        root_ =
            std::filesystem::temp_directory_path() /
            ("lomwin-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "site");
        std::filesystem::create_directories(root_ / "config");
        set_environment_variable("LOM_HOME", utf8_from_wide((root_ / "config").wstring()));
        std::filesystem::current_path(root_ / "site");
    }
    ~Scratch() {
        std::filesystem::current_path(old_dir_);
        set_environment_variable("LOM_HOME", old_home_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::filesystem::path site() const { return root_ / "site"; }
    std::filesystem::path config() const { return root_ / "config"; }
    /// The site directory as the shell names it: UTF-8, ending with "\".
    std::string site_dir() const { return with_trailing_sep(utf8_from_wide(site().wstring())); }

  private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path old_dir_, root_;
    std::optional<std::string> old_home_;
};

inline std::wstring class_of(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

inline std::string text_of(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return utf8_from_wide(text);
}

/// The control's rectangle in its parent's client area.
inline RECT place_of(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline bool shown(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

/// Presses a button through its message, as a click does.
inline void click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

/// Chooses a menu entry through the message the menu sends.
inline void choose(HWND window, int command_id) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(command_id, 0), 0);
}

}  // namespace lom::wintesting
