// Directory patterns of the utilities ("*.htm*", "*.jpg"), matched without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lom {

class FileSystem;

/// True when the name fits the pattern: "*" stands for any run of characters, "?" for one;
/// ASCII letters compare without case, as the directory search of a Windows disk does.
bool match_pattern(std::string_view name, std::string_view pattern);

/// Alphabetical order with ASCII letters folded to lower case.
bool name_before_ci(std::string_view a, std::string_view b);

/// The ordinary files of the current directory whose names fit the pattern, in alphabetical
/// order without regard to case.
std::vector<std::string> matching_files(const FileSystem& fs, std::string_view pattern);

}  // namespace lom
