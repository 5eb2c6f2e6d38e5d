// lom-gui.exe [DIR]: the desktop program on the Windows API.
// clang-format off: the other Windows headers need <windows.h> before them.
#include <windows.h>
// clang-format on
#include <shellapi.h>

#include <optional>
#include <string>

#include "base/paths.h"
#include "win/app.h"
#include "win/desktop.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    // Everything after the program name is the directory, so that an unquoted name with blanks
    // still names one directory.
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::optional<std::string> argument;
    for (int i = 1; words != nullptr && i < count; ++i) {
        argument = argument ? *argument + " " : std::string();
        *argument += lom::utf8_from_wide(words[i]);
    }
    if (words != nullptr) LocalFree(words);

    lom::win::MessageBoxSink sink;
    lom::win::Desktop desktop(sink, argument);
    desktop.window->set_quit_on_close(true);
    ShowWindow(desktop.window->hwnd(), show);
    return lom::win::run_message_loop();
}
