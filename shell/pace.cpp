#include "shell/pace.h"

#include <utility>

namespace lom {

bool PacedReporter::due(std::optional<Clock::time_point>& last) {
    const Clock::time_point t = now();
    if (busy() && last && t - *last < kFrame) return false;
    last = t;
    return true;
}

void PacedReporter::show(Display& d, std::string_view text,
                         void (PacedReporter::*display)(std::string_view)) {
    if (due(d.shown)) {
        d.kept.reset();
        (this->*display)(text);
    } else {
        d.kept = std::string(text);
    }
}

void PacedReporter::status(std::string_view text) {
    show(status_, text, &PacedReporter::show_status);
}

void PacedReporter::directory(std::string_view text) {
    show(directory_, text, &PacedReporter::show_directory);
}

void PacedReporter::pump() {
    if (due(pumped_)) process_events();
}

void PacedReporter::flush() {
    // Taken out first: what a display shows may let events run that report again.
    if (std::optional<std::string> s = std::exchange(status_.kept, std::nullopt)) {
        status_.shown = now();
        show_status(*s);
    }
    if (std::optional<std::string> d = std::exchange(directory_.kept, std::nullopt)) {
        directory_.shown = now();
        show_directory(*d);
    }
}

void PacedReporter::message(const Origin* origin, std::string_view text) {
    // The box shows over the window as it stands at that moment.
    flush();
    show_message(origin, text);
}

void PacedReporter::set_busy(bool busy) {
    if (!busy) flush();
    Reporter::set_busy(busy);
    // The next command's first texts and events come at once.
    status_.shown.reset();
    directory_.shown.reset();
    pumped_.reset();
}

}  // namespace lom
