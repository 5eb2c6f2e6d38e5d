// What the system says of a file or directory: its stamp for the watcher, and whether two
// spellings name one directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lom {

/// What one look at a file saw.
struct FileStamp {
    enum class Kind { kMissing, kUnreadable, kPresent };
    Kind kind = Kind::kMissing;
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
    /// The file's inode number (0 on Windows): a file renamed over another one is new even
    /// when a copy kept its size and time.
    std::uint64_t id = 0;

    bool operator==(const FileStamp&) const = default;
};

/// A build's input path in the system's spelling: on Windows the build names inputs with "/"
/// only ("/c:/site/x.htm", "/host/share/x.htm" below `site_dir` "\\host\share\"), which
/// becomes "c:\site\x.htm" and "\\host\share\x.htm"; elsewhere the path as it is.
std::string native_input_path(const std::string& path, const std::string& site_dir);

/// One stat (and a read-permission check) of the file.
FileStamp stamp_file(const std::string& path);

/// A file's size, modification time and file number, as a publish compares them from one run
/// to the next; false and the system's reason when it cannot look. The time counts nanoseconds
/// from the system's own beginning (1601 on Windows), as the stamps kept by publishes do. On
/// Windows the file is opened for its attributes only, every sharing allowed, so that an
/// editor's rename over it still succeeds; its number tells a file written anew by rename.
struct FileIdentity {
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
    std::uint64_t id = 0;
};
bool identify_file(const std::string& path, FileIdentity& out, std::string* why);

/// The directory without its trailing separators, made canonical when it exists, so that
/// "/home/u/", "/home/u" and a symbolic link to it compare equal.
std::string comparable_dir(std::string_view dir);

/// Whether the two name one directory: where both exist the system decides (on Windows also
/// in another letter case or as a short name), otherwise their comparable spellings.
bool same_directory(std::string_view a, std::string_view b);

}  // namespace lom
