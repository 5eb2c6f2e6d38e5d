#include "base/paths.h"

namespace lom {

std::string native_path(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '\\' || c == '/') c = kSep;
    }
    return out;
}

std::string with_trailing_sep(std::string path) {
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += kSep;
    return path;
}

std::string last_component(std::string_view dir) {
    while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.remove_suffix(1);
    std::size_t p = dir.find_last_of("/\\");
    std::string_view last = p == std::string_view::npos ? dir : dir.substr(p + 1);
    // A drive root such as "c:" has no name of its own.
    if (last.size() == 2 && last[1] == ':') return {};
    return std::string(last);
}

}  // namespace lom
