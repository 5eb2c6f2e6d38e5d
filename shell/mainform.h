// What the main window shows of the shell's state, by control name, so that every front end
// shows the same buttons, captions and menu entries after each change.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lom {

class Shell;

/// The state of one control or menu entry of the main window.
struct Shown {
    std::string_view name;
    int index = -1;  ///< an entry of the jump list's indexed group
    bool visible = true;
    std::optional<bool> enabled;         ///< nothing: as it is (the buttons toggler handles)
    std::optional<std::string> caption;  ///< UTF-8, "&" shown as it is; nothing: as it is
};

/// After every change of the shell: which button of each shared place stands, "FTP", the
/// new-year label, the menu entries that follow the group and the companion program, and the
/// jump list's entries.
std::vector<Shown> main_form_shown(const Shell& shell);

/// The buttons toggler disables during a build: "Do it!", "do one", "group" and "Exit".
inline constexpr std::string_view kTogglerButtons[] = {"Command1", "Command10", "Command11",
                                                       "Command3"};
/// Exactly "off" disables them; any other text enables them. A build refused before it
/// started leaves them to the one that runs.
constexpr bool toggler_enables(std::string_view state) { return state != "off"; }

}  // namespace lom
