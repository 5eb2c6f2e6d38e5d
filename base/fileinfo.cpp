#include "base/fileinfo.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include <filesystem>
#include <string>

#include "base/paths.h"

namespace lom {

namespace {

// A path as the standard library takes it: on Windows from the UTF-16 of the name's bytes, not
// through the ANSI code page, which may not hold its characters.
std::filesystem::path fs_path(std::string_view p) {
#ifdef _WIN32
    return std::filesystem::path(wide_from_bytes(p));
#else
    return std::filesystem::path(p);
#endif
}

std::string bytes_of(const std::filesystem::path& p) {
#ifdef _WIN32
    return utf8_from_wide(p.native());
#else
    return p.string();
#endif
}

#ifdef _WIN32
// The volume and file index of an existing directory; false when it cannot be opened.
bool directory_identity(std::string_view dir, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE h = ::CreateFileW(fs_path(dir).c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    // Some network drives give every file the index 0, which tells nothing.
    return ok && (info.nFileIndexHigh != 0 || info.nFileIndexLow != 0);
}
#endif

}  // namespace

std::string comparable_dir(std::string_view dir) {
    std::string d(dir);
    while (d.size() > 1 && (d.back() == '/' || d.back() == kSep)) d.pop_back();
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(fs_path(d), ec);
    if (!ec && !canonical.empty()) d = bytes_of(canonical);
    while (d.size() > 1 && (d.back() == '/' || d.back() == kSep)) d.pop_back();
    return d;
}

bool same_directory(std::string_view a, std::string_view b) {
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    if (directory_identity(a, x) && directory_identity(b, y) &&
        x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
        x.nFileIndexLow == y.nFileIndexLow) {
        return true;
    }
#else
    std::error_code ec;
    if (std::filesystem::equivalent(fs_path(a), fs_path(b), ec) && !ec) return true;
#endif
    return comparable_dir(a) == comparable_dir(b);
}
#ifdef _WIN32

std::string native_input_path(const std::string& path, const std::string& site_dir) {
    std::string out = path;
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
        s.kind = e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND
                     ? FileStamp::Kind::kMissing
                     : FileStamp::Kind::kUnreadable;
        return s;
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        s.kind = FileStamp::Kind::kUnreadable;
        return s;
    }
    s.kind = FileStamp::Kind::kPresent;
    s.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    // Ticks of 100 ns since 1601, made nanoseconds since 1970 as the system clock counts.
    constexpr std::int64_t kTicksTo1970 = 116444736000000000;
    s.mtime_ns = (static_cast<std::int64_t>(ticks) - kTicksTo1970) * 100;
    return s;
}

bool identify_file(const std::string& path, FileIdentity& out, std::string* why) {
    HANDLE h = CreateFileW(wide_from_bytes(path).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info) != 0;
    const DWORD error = GetLastError();
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!ok) {
        *why = "error " + std::to_string(error);
        return false;
    }
    out.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime;
    out.mtime_ns = static_cast<std::int64_t>(ticks) * 100;
    out.id = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

#else

std::string native_input_path(const std::string& path, const std::string&) { return path; }

FileStamp stamp_file(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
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
    s.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.id = static_cast<std::uint64_t>(st.st_ino);
    return s;
}

bool identify_file(const std::string& path, FileIdentity& out, std::string* why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out.id = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

#endif

}  // namespace lom
