/*
 * Makes the shell from the disk, reporter and clock, then the window on that shell, and only then
 * runs the start-up.
 */
#include "qt/desktop.h"

#include "shell/startup.h"

namespace lom {

Desktop::Desktop(qt::MessageSink& sink, const std::optional<std::string>& argument)
    : clock(program_clock()), reporter(sink) {
    shell = std::make_unique<Shell>(desktop_config(fs, reporter, *clock));
    window = std::make_unique<MainWindow>(*shell, reporter);
    const std::string start_dir = fs.current_dir();
    shell->start(argument, start_dir);
    window->place_on_screen();
}

}  // namespace lom
