// The desktop program put together: the disk, the clock, the message-box reporter, the shell and
// its main window, as lom-gui runs them and as its tests do.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/filesystem.h"
#include "qt/mainwindow.h"
#include "qt/reporter.h"
#include "shell/shell.h"

namespace lom {

struct Desktop {
    /// Runs the start-up with the command line's directory text, if any, in the process's
    /// current directory. "*sink" must remain live while the Desktop is in use.
    Desktop(qt::MessageSink& sink, const std::optional<std::string>& argument);
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    RealFileSystem fs;
    std::unique_ptr<Clock> clock;
    qt::WindowReporter reporter;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<MainWindow> window;
};

}  // namespace lom
