/*
 * Prefixes a message with its file and line and keeps messages so formatted; a null origin, null
 * file or line below 1 adds no prefix.
 */
#include "base/reporter.h"

namespace lom {

std::string format_message(const Origin* origin, std::string_view text) {
    std::string out;
    if (origin != nullptr && origin->file != nullptr && origin->line > 0) {
        out = *origin->file + ":" + std::to_string(origin->line) + ": ";
    }
    out += text;
    return out;
}

void CollectingReporter::message(const Origin* origin, std::string_view text) {
    messages.push_back(format_message(origin, text));
}

}  // namespace lom
