/*
 * Builds the shell and the main window over the members they share, then starts the shell on the
 * argument and places the window.
 */
#include "win/desktop.h"

#include "base/config.h"
#include "lom/session.h"

namespace lom::win {

Desktop::Desktop(MessageSink& sink, const std::optional<std::string>& argument)
    : clock(program_clock()), reporter(sink) {
    ShellConfig config;
    config.fs = &fs;
    config.reporter = &reporter;
    config.clock = clock.get();
    config.config_dir = config_dir();
    config.settings = Settings::load(fs, config.config_dir);
    shell = std::make_unique<Shell>(std::move(config));
    window = std::make_unique<MainWindow>(*shell, reporter);
    const std::string start_dir = fs.current_dir();
    // Comes after the window's constructor, which has set the shell's observer and the reporter's
    // displays.
    shell->start(argument, start_dir);
    window->place_on_screen();
}

}  // namespace lom::win
