// Path text as site files write it, made native.
#pragma once

#include <string>
#include <string_view>

namespace lom {

/// The platform's directory separator.
#ifdef _WIN32
constexpr char kSep = '\\';
#else
constexpr char kSep = '/';
#endif

/// A path read from a site file: "\" and "/" both separate directories.
std::string native_path(std::string_view path);
/// The directory path with the platform separator at its end (empty stays empty).
std::string with_trailing_sep(std::string path);
/// The last component of a directory path ("/a/frog/" gives "frog"; "/" gives "").
std::string last_component(std::string_view dir);

}  // namespace lom
