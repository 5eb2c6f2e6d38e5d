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

/// A name's bytes as the UTF-16 that wide system calls take. Each part between separators
/// ("\" or "/", which are kept) is read as UTF-8 when it is valid UTF-8, else as Windows-1252:
/// site files come in either encoding, and a name from a Windows-1252 page list is often
/// joined to a directory whose name came from the system as UTF-8.
std::wstring wide_from_bytes(std::string_view bytes);
/// UTF-16 from the system (a listed name, a directory, an argument) as UTF-8; a lone
/// surrogate becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view wide);

}  // namespace lom
