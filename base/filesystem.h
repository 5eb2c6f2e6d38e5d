// The file-system seam of the core: a real implementation and an in-memory one for tests.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lom {

enum class WriteResult { kWritten, kUnchanged, kFailed };

struct DirEntry {
    std::string name;
    bool is_dir = false;
};

/// What a reader makes of a file's bytes before it reads them itself (of a type of its own),
/// and how.
using Prepared = std::any;
using Prepare = std::function<Prepared(std::string_view bytes)>;

/// A file to read ahead, and what to make of its bytes on the reading thread, once they are
/// read whole (nothing when `prepare` is empty). `prepare` must use nothing but the bytes.
struct ReadAheadFile {
    ReadAheadFile(std::string file, Prepare make = {})
        : path(std::move(file)), prepare(std::move(make)) {}
    std::string path;
    Prepare prepare;
};

/// The reason `read` gives for an entry that is there but is no regular file (a FIFO, a
/// device, a socket).
inline constexpr std::string_view kNotRegularFile = "Not a regular file";
/// The reason on Windows for a file that another program holds open so that it can be neither
/// read nor replaced.
inline constexpr std::string_view kFileInUse = "The file is open in another program";

/// True for the name of a temporary file that `write` makes beside its target (".lomtmp-"
/// and six letters or digits), also for the "NAME.lomtmpXXXXXX" of older versions, so that a
/// run can remove what a killed run left behind.
bool is_temporary_name(std::string_view file_name);

class FileSystem;
/// Makes the directory `dir` and every missing one above it; false when one cannot be made,
/// and then `*failed` (when given) names it.
bool make_dirs(FileSystem& fs, const std::string& dir, std::string* failed = nullptr);

/// Paths are relative to the current directory unless absolute; "/" separates directories
/// (on Windows "\" too, and "c:\x", "\\host\share\x" and "\x" are absolute).
/// Only regular files are read or written: a FIFO, device or socket is refused, never opened
/// in a way that could wait.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual bool is_file(const std::string& path) const = 0;
    virtual bool is_dir(const std::string& path) const = 0;
    /// False only when no entry of that name is there, so that a caller can tell a missing
    /// file from one that is there but cannot be read (the reason of `read` is for showing,
    /// not for testing).
    virtual bool exists(const std::string& path) const = 0;
    /// Reads a whole file; false when it cannot be read, and then `*reason` (when given) is
    /// the system's text for why, such as "Permission denied", or kNotRegularFile.
    virtual bool read(const std::string& path, std::string& out, std::string* reason) const = 0;
    bool read(const std::string& path, std::string& out) const { return read(path, out, nullptr); }
    /// Says that these files will be read soon, so that a file system may read them on a
    /// thread of its own while the caller goes on; a `read` of one then takes those bytes,
    /// unless the file has changed since. What is read ahead and not taken is dropped at the
    /// next call but one.
    virtual void read_ahead(const std::vector<ReadAheadFile>& files) { (void)files; }
    /// As `read`; `prepared` is what the file's `prepare` made of the bytes when they are the
    /// bytes that were read ahead, else empty.
    virtual bool read_prepared(const std::string& path, std::string& out, Prepared& prepared,
                               std::string* reason) const {
        prepared.reset();
        return read(path, out, reason);
    }
    /// The first `max` bytes of a file (all of a shorter one), where a reader needs no more:
    /// a picture's size stands in its first bytes. The plain form reads the whole file.
    virtual bool read_prefix(const std::string& path, std::size_t max, std::string& out) const {
        if (!read(path, out, nullptr)) return false;
        if (out.size() > max) out.resize(max);
        return true;
    }
    /// Writes a file so that it is at any moment absent, its old version or the whole new
    /// one (through a temporary file beside it); a file whose bytes are already equal is not
    /// touched. A replaced file keeps its mode; a new one gets what the umask leaves of 0666.
    /// When it fails and `reason` is given, it says why, as read does.
    virtual WriteResult write(const std::string& path, std::string_view bytes,
                              std::string* reason) = 0;
    WriteResult write(const std::string& path, std::string_view bytes) {
        return write(path, bytes, nullptr);
    }
    /// As `write`, for a file that a listing of its directory did not show: the look for old
    /// bytes is left out where the system can tell at the last step that the name is taken,
    /// and a file of that name there all the same (made since the listing, or a name of
    /// another case on a disk that folds case) is compared and replaced as `write` does.
    virtual WriteResult write_new(const std::string& path, std::string_view bytes,
                                  std::string* reason) {
        return write(path, bytes, reason);
    }
    /// True when writes of different files may run on several threads at once.
    virtual bool parallel_writes() const { return false; }
    virtual bool append(const std::string& path, std::string_view bytes) = 0;
    /// Creates one directory level.
    virtual bool make_dir(const std::string& path) = 0;
    virtual bool remove(const std::string& path) = 0;
    /// Removes a temporary file of `write` unless a write still uses it (another build of the
    /// same site, say): only what a killed run left goes. True when it is gone.
    virtual bool remove_stale(const std::string& path) { return remove(path); }
    /// Renames a file; fails rather than replace an existing `to`.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    /// The entries of a directory ("" is the current one), sorted by name; empty when it
    /// cannot be listed.
    virtual std::vector<DirEntry> list(const std::string& dir) const = 0;
    /// Full path of the current directory, ending with the platform separator.
    virtual std::string current_dir() const = 0;
    /// Makes a directory (relative to the current one) current; false when it is none.
    virtual bool change_dir(const std::string& path) = 0;
};

namespace detail {
/// An atomic that copies as its value, so that an object holding one stays copyable.
template <typename T>
struct CopyableAtomic : std::atomic<T> {
    using std::atomic<T>::atomic;
    using std::atomic<T>::operator=;
    CopyableAtomic(const CopyableAtomic& o) : std::atomic<T>(o.load()) {}
    CopyableAtomic& operator=(const CopyableAtomic& o) {
        this->store(o.load());
        return *this;
    }
};
}  // namespace detail

/// The disk, through POSIX calls and std::filesystem, or on Windows the wide Win32 calls with
/// names made wide by wide_from_bytes (no ANSI code page is involved; a file that another
/// program holds is waited for a moment, then reported as kFileInUse). Its current directory
/// is a root of its own against which relative paths are resolved; the process's current
/// directory is never changed, so that two of these with different roots work side by side.
class RealFileSystem : public FileSystem {
  public:
    /// The root is the process's current directory.
    RealFileSystem();
    /// The root is `root`, relative to the process's current directory (empty: that
    /// directory itself). A root that names no directory is kept as given, so that relative
    /// paths then name nothing.
    explicit RealFileSystem(std::string root);

    using FileSystem::read;
    bool is_file(const std::string& path) const override;
    bool is_dir(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    bool read(const std::string& path, std::string& out, std::string* reason) const override;
#ifndef _WIN32
    bool read_prefix(const std::string& path, std::size_t max, std::string& out) const override;
    void read_ahead(const std::vector<ReadAheadFile>& files) override;
    bool read_prepared(const std::string& path, std::string& out, Prepared& prepared,
                       std::string* reason) const override;
    /// True while files given to read_ahead are still to be read (for tests).
    bool reading_ahead() const;
#endif
    using FileSystem::write;
    WriteResult write(const std::string& path, std::string_view bytes,
                      std::string* reason) override;
#ifndef _WIN32
    WriteResult write_new(const std::string& path, std::string_view bytes,
                          std::string* reason) override;
#endif
    bool parallel_writes() const override { return true; }
    bool append(const std::string& path, std::string_view bytes) override;
    bool make_dir(const std::string& path) override;
    bool remove(const std::string& path) override;
    bool remove_stale(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    std::vector<DirEntry> list(const std::string& dir) const override;
    std::string current_dir() const override { return root_; }
    bool change_dir(const std::string& path) override;

    /// Where a test steps into a write.
    struct Seams {
        /// Called once the temporary file of a write is made and held, before its bytes go in.
        std::function<void(const std::string& temporary)> temporary_made;
        /// The system refuses to link an unnamed file by its descriptor, as older kernels do
        /// for a process without the right to look up any file.
        bool refuse_descriptor_links = false;
    };
    void set_seams(Seams seams) { seams_ = std::move(seams); }

  private:
    enum class Unnamed { kWritten, kNotWritten, kFailed };

    std::string resolve(const std::string& path) const;
    /// The next name to try for a temporary file.
    std::string temporary_name();
    /// Writes a file that is not there yet; kNotWritten when that way is closed.
    Unnamed write_unnamed(const std::string& dir, const std::string& abs, std::string_view bytes,
                          int& err);

    std::string root_;
    // Made by the first read_ahead; copies share it.
    class ReadAhead;
    std::shared_ptr<ReadAhead> ahead_;
    // Writes on several threads at once share these.
    detail::CopyableAtomic<std::uint64_t> temp_state_;
    detail::CopyableAtomic<bool> link_by_descriptor_{true};
    Seams seams_;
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
    /// Makes every later write to this path end as when the run is killed part way: the old
    /// file stays, and a temporary file with the first half of the bytes is left beside it.
    void interrupt_writes_to(const std::string& path) { interrupted_.insert(absolute(path)); }
    /// Makes the file unreadable, as one without read permission: `read` fails with
    /// "Permission denied".
    void deny_reads_of(const std::string& path) { denied_.insert(absolute(path)); }
    /// Every file, by absolute path.
    const std::map<std::string, std::string>& files() const { return files_; }
    /// Number of writes that replaced a file's bytes.
    int writes() const { return writes_; }

    using FileSystem::read;
    bool is_file(const std::string& path) const override;
    bool is_dir(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    bool read(const std::string& path, std::string& out, std::string* reason) const override;
    using FileSystem::write;
    WriteResult write(const std::string& path, std::string_view bytes,
                      std::string* reason) override;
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
    std::set<std::string> interrupted_;
    std::set<std::string> denied_;
    int writes_ = 0;
    int temporaries_ = 0;
};

}  // namespace lom
