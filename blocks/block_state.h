// Per-run state of the block handlers.
#pragma once

#include <string>

namespace lom {

struct BlockState {
    /// The last tag reported as unknown; kept for the whole program run, across builds, so
    /// that a tag repeated on many lines is reported once.
    std::string last_reported_tag;
    /// An unreadable quiz script file was reported in this build.
    bool quiz_file_reported = false;

    /// Clears what lasts one build; the last reported tag stays.
    void start_build() { quiz_file_reported = false; }
};

}  // namespace lom
