#include "pictures/filematch.h"

#include <algorithm>

#include "base/filesystem.h"
#include "base/text.h"

namespace lom {

bool match_pattern(std::string_view name, std::string_view pattern) {
    // Greedy match with one backtrack point: the last "*" seen and where it began to eat.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || ascii_lower(pattern[p]) == ascii_lower(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool name_before_ci(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(ascii_lower(x)) <
               static_cast<unsigned char>(ascii_lower(y));
    });
}

std::vector<std::string> matching_files(const FileSystem& fs, std::string_view pattern) {
    std::vector<std::string> out;
    for (const DirEntry& e : fs.list("")) {
        if (!e.is_dir && match_pattern(e.name, pattern)) out.push_back(e.name);
    }
    // A Windows disk lists names in alphabetical order whatever their case; the listing is in
    // byte order, which stays the tie-break.
    std::stable_sort(out.begin(), out.end(), name_before_ci);
    return out;
}

}  // namespace lom
