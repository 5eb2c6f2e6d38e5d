// The preview's look at the disk, which differs by system: a real path, whether one lies below
// another, and a read of a file below a root that no link can lead out of.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lom::previewdisk {

enum class Found { kNone, kFile, kDir };

/// The path with every link resolved; empty when there is none (on Windows the final path,
/// as UTF-8).
std::string real_path(const std::string& path);
/// True when `real` is `base` or lies below it; both real paths (on Windows in any letter
/// case).
bool below(const std::string& real, const std::string& base);
/// Reads root + segs, where what is read lies below the real root; a link or junction that
/// leads out, or a device name, finds nothing.
Found read_below(const std::string& root, const std::vector<std::string>& segs, std::string& out);
bool is_file(const std::string& path);
bool exists(const std::string& path);
/// A path as the standard library takes it (on Windows from the UTF-16 of its bytes).
std::filesystem::path fs_path(const std::string& path);
/// A path in the form links are compared in.
std::string link_form(const std::filesystem::path& path);

}  // namespace lom::previewdisk
