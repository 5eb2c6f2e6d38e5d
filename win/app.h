// The message loops of lom-gui.exe: the program's, a modal window's, and the pumping of
// pending messages while a command runs.
#pragma once

#include <windows.h>

#include <functional>

namespace lom::win {

/// Gives a message to its window, with Tab, Enter and Escape handled as in a dialog for the
/// windows made from forms.
void dispatch(MSG& msg);

/// Runs until WM_QUIT; returns its exit code.
int run_message_loop();

/// Handles the messages that are waiting, then returns. A WM_QUIT is posted again for the
/// outer loop.
void pump_messages();

/// Disables `owner`, runs messages until `done()` or WM_QUIT, then enables `owner` again.
void run_modal(HWND owner, const std::function<bool()>& done);

}  // namespace lom::win
