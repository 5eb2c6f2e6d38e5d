// The file-system seam of the core: a real implementation and an in-memory one for tests.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lom {

enum class WriteResult { kWritten, kUnchanged, kFailed };

struct DirEntry {
    std::string name;
    bool is_dir = false;
};

/// Paths are relative to the current directory unless absolute; "/" separates directories.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual bool is_file(const std::string& path) const = 0;
    virtual bool is_dir(const std::string& path) const = 0;
    /// Reads a whole file; false when it cannot be read.
    virtual bool read(const std::string& path, std::string& out) const = 0;
    /// Replaces a file with new bytes through a temporary file and a rename, so that a failed
    /// write leaves the old file whole; a file whose bytes are already equal is not touched.
    virtual WriteResult write(const std::string& path, std::string_view bytes) = 0;
    virtual bool append(const std::string& path, std::string_view bytes) = 0;
    /// Creates one directory level.
    virtual bool make_dir(const std::string& path) = 0;
    virtual bool remove(const std::string& path) = 0;
    /// Renames a file; fails rather than replace an existing `to`.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    /// The entries of a directory, sorted by name; empty when it cannot be listed.
    virtual std::vector<DirEntry> list(const std::string& dir) const = 0;
    /// Full path of the current directory, ending with "/".
    virtual std::string current_dir() const = 0;
    virtual bool change_dir(const std::string& path) = 0;
};

/// The disk, through std::filesystem and POSIX calls.
class RealFileSystem : public FileSystem {
public:
    bool is_file(const std::string& path) const override;
    bool is_dir(const std::string& path) const override;
    bool read(const std::string& path, std::string& out) const override;
    WriteResult write(const std::string& path, std::string_view bytes) override;
    bool append(const std::string& path, std::string_view bytes) override;
    bool make_dir(const std::string& path) override;
    bool remove(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    std::vector<DirEntry> list(const std::string& dir) const override;
    std::string current_dir() const override;
    bool change_dir(const std::string& path) override;
};

/// A tree of files held in memory; the current directory starts as `root` ("/site/" say).
class MemoryFileSystem : public FileSystem {
public:
    explicit MemoryFileSystem(std::string root = "/site/");

    /// Puts a file in place (and its parent directories) for a test.
    void add_file(const std::string& path, std::string_view bytes);
    void add_dir(const std::string& path);
    /// Makes every later write to this path fail, as a full disk or read-only file would.
    void fail_writes_to(const std::string& path) { failing_.insert(absolute(path)); }
    /// Every file, by absolute path.
    const std::map<std::string, std::string>& files() const { return files_; }
    /// Number of writes that replaced a file's bytes.
    int writes() const { return writes_; }

    bool is_file(const std::string& path) const override;
    bool is_dir(const std::string& path) const override;
    bool read(const std::string& path, std::string& out) const override;
    WriteResult write(const std::string& path, std::string_view bytes) override;
    bool append(const std::string& path, std::string_view bytes) override;
    bool make_dir(const std::string& path) override;
    bool remove(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    std::vector<DirEntry> list(const std::string& dir) const override;
    std::string current_dir() const override { return cwd_; }
    bool change_dir(const std::string& path) override;

    /// The absolute, normalised form of a path (directories without a trailing "/").
    std::string absolute(const std::string& path) const;

private:
    std::string parent(const std::string& abs) const;

    std::string cwd_;
    std::map<std::string, std::string> files_;
    std::set<std::string> dirs_;
    std::set<std::string> failing_;
    int writes_ = 0;
};

}  // namespace lom
