/*
 * Tells changed files by comparing stamps: stamp_file() reduces one look at a path to a small
 * value, and Poller keeps the last such value for each watched path. watch() sets which paths are
 * held, and both poll() forms take a new stamp, compare it with the stored one and replace it when
 * they differ. A change is thus reported once, by whichever poll sees it first. The stamping and
 * the path spelling have a Windows and a POSIX form; the Poller methods are common to both.
 */
#include "watch/poller.h"

#ifdef _WIN32
#include <windows.h>

#include "base/paths.h"
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace lom {

#ifdef _WIN32

std::string native_input_path(const std::string& path, const std::string& site_dir) {
    std::string out = path;
    // The drive form is tested first, so "/d:/a.htm" loses its slash even when the site is on a
    // share. A path of neither form, such as "x/y.htm", only has its slashes turned.
    if (out.size() >= 3 && out[0] == '/' && out[2] == ':') {
        out.erase(0, 1);
    } else if (site_dir.size() > 2 && site_dir[0] == '\\' && site_dir[1] == '\\' && !out.empty() &&
               out[0] == '/') {
        out.insert(0, "/");
    }
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    return out;
}

FileStamp stamp_file(const std::string& path) {
    FileStamp s;
    // A query by name holds no handle that could make an editor's rename over the file fail;
    // so there is no file index to tell a copy of the same size and time.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide_from_bytes(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD e = ::GetLastError();
        // A missing folder on the way counts as a missing file; other errors, such as denied
        // access, mean unreadable.
        s.kind = e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND
                     ? FileStamp::Kind::kMissing
                     : FileStamp::Kind::kUnreadable;
        return s;
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // Size and time stay 0, so a directory's stamp does not change with its contents.
        s.kind = FileStamp::Kind::kUnreadable;
        return s;
    }
    s.kind = FileStamp::Kind::kPresent;
    // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301.
    s.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    // Ticks of 100 ns since 1601, made nanoseconds since 1970 as the system clock counts.
    constexpr std::int64_t kTicksTo1970 = 116444736000000000;
    // For example, 116444736010000000 ticks leave 10000000 after the subtraction, which is
    // 1000000000 ns, one second into 1970.
    s.mtime_ns = (static_cast<std::int64_t>(ticks) - kTicksTo1970) * 100;
    return s;
}

#else

std::string native_input_path(const std::string& path, const std::string&) { return path; }

FileStamp stamp_file(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR means that a part of the path is a file, so the path itself cannot exist.
        s.kind = errno == ENOENT || errno == ENOTDIR ? FileStamp::Kind::kMissing
                                                     : FileStamp::Kind::kUnreadable;
        return s;
    }
    // A directory or a file without read permission is as good as unreadable to the build.
    if (!S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0) {
        s.kind = FileStamp::Kind::kUnreadable;
        return s;
    }
    s.kind = FileStamp::Kind::kPresent;
    s.size = static_cast<std::uint64_t>(st.st_size);
    // Widened before multiplying, so a narrow time_t cannot overflow: 2 s and 5 ns give
    // 2000000005.
    s.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.id = static_cast<std::uint64_t>(st.st_ino);
    return s;
}

#endif

// Paths not in the new list lose their stamps, so one that comes back later is stamped afresh and
// changes in between go unseen. A path given twice is kept once.
void Poller::watch(const std::vector<std::string>& files) {
    std::map<std::string, FileStamp> next;
    for (const std::string& f : files) {
        auto old = stamps_.find(f);
        next.emplace(f, old != stamps_.end() ? old->second : stamp_file(f));
    }
    stamps_ = std::move(next);
}

std::vector<std::string> Poller::poll() {
    std::vector<std::string> changed;
    for (auto& [path, stamp] : stamps_) {
        FileStamp now = stamp_file(path);
        if (now != stamp) {
            // Storing the new stamp keeps the next poll from reporting the same change. A file
            // that disappears or becomes unreadable counts as changed too, because the kind is
            // compared as well.
            stamp = now;
            changed.push_back(path);
        }
    }
    return changed;
}

// A path listed several times, as when several events name it, is normally returned once: the
// second look matches the stamp just stored.
std::vector<std::string> Poller::poll(const std::vector<std::string>& files) {
    std::vector<std::string> changed;
    for (const std::string& f : files) {
        auto it = stamps_.find(f);
        if (it == stamps_.end()) continue;
        FileStamp now = stamp_file(f);
        if (now != it->second) {
            it->second = now;
            changed.push_back(f);
        }
    }
    return changed;
}

std::vector<std::string> Poller::files() const {
    std::vector<std::string> out;
    out.reserve(stamps_.size());
    for (const auto& entry : stamps_) out.push_back(entry.first);
    return out;
}

// An unwatched path and a watched but missing file give the same stamp; watches() tells them
// apart.
FileStamp Poller::stamp(const std::string& path) const {
    auto it = stamps_.find(path);
    return it == stamps_.end() ? FileStamp{} : it->second;
}

}  // namespace lom
