/*
 * Makes the title's keyword list and the interned file names on demand.
 */
#include "generator/runstate.h"

#include "generator/pagewriter.h"

namespace lom {

const std::string& CurrentPage::title_keywords() const {
    if (!keywords_made_) {
        keywords_ = titlekeywords(title);
        keywords_made_ = true;
    }
    return keywords_;
}

const std::string* RunState::intern_file(std::string_view name) {
    for (const std::string& f : file_names_) {
        if (f == name) return &f;
    }
    // Growing a deque at its end leaves pointers to earlier names valid.
    file_names_.emplace_back(name);
    return &file_names_.back();
}

}  // namespace lom
