/*
 * Quotes script literals and joins block lines; first_, not an empty text_, marks the first line,
 * so empty lines count.
 */
#include "expansion/serverblock.h"

namespace lom {

std::string vb_string(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

ScriptBlock& ScriptBlock::add(std::string_view line) {
    if (!first_) text_.append("\r\n");
    first_ = false;
    text_.append(line);
    return *this;
}

}  // namespace lom
