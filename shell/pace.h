// Progress at the screen's pace: the desktop programs' status line and directory box change at
// most once a frame while a command runs, and always show where it ended.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/reporter.h"

namespace lom {

/// A reporter for a window. While a command runs (busy), a new status text or directory text
/// is shown at once when its display has not changed for a frame, else kept until the next
/// one that may be, or until the command ends, a message is shown, or `flush` is called; so a
/// build of a thousand pages repaints the window (and tells a screen reader) some dozens of
/// times, not a thousand. Pending window events run at most once a frame too, which keeps the
/// window answering, Escape included. Outside a command everything is shown at once.
class PacedReporter : public Reporter {
  public:
    /// About one frame of a 60 Hz screen.
    static constexpr std::chrono::milliseconds kFrame{16};
    using Clock = std::chrono::steady_clock;

    void message(const Origin* origin, std::string_view text) final;
    void status(std::string_view text) final;
    void directory(std::string_view text) final;
    void pump() final;
    void set_busy(bool busy) override;
    /// Shows the texts that are kept back.
    void flush();

  protected:
    virtual void show_message(const Origin* origin, std::string_view text) = 0;
    virtual void show_status(std::string_view text) = 0;
    virtual void show_directory(std::string_view text) = 0;
    /// Lets pending window events run.
    virtual void process_events() = 0;
    /// The clock; a test puts its own in place.
    virtual Clock::time_point now() const { return Clock::now(); }

  private:
    struct Display {
        std::optional<std::string> kept;
        std::optional<Clock::time_point> shown;
    };
    bool due(std::optional<Clock::time_point>& last);
    void show(Display& d, std::string_view text, void (PacedReporter::*display)(std::string_view));

    Display status_, directory_;
    std::optional<Clock::time_point> pumped_;
};

}  // namespace lom
