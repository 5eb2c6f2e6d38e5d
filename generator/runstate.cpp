/*
 * Interns file names in a deque, whose growth at the back leaves pointers handed out earlier
 * valid.
 */
#include "generator/runstate.h"

namespace lom {

const std::string* RunState::intern_file(std::string_view name) {
    for (const std::string& f : file_names_) {
        if (f == name) return &f;
    }
    file_names_.emplace_back(name);
    return &file_names_.back();
}

}  // namespace lom
