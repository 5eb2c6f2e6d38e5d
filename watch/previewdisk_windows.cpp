#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/paths.h"
#include "watch/previewdisk.h"

namespace lom::previewdisk {

namespace {

/// The final path of an open file or directory ("\\?\C:\web\x"); empty when there is none.
std::wstring final_path(HANDLE h) {
    std::wstring out(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return {};
        if (n < out.size()) {
            out.resize(n);
            return out;
        }
        out.resize(n + 1);
    }
}

HANDLE open_path(const std::wstring& path) {
    // Directories open only with backup semantics; a reparse point is followed, and where
    // it led is checked afterwards on the handle itself.
    return ::CreateFileW(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

/// Reads root + segs, where what the opened handle's final path names lies below the root's
/// final path; a junction or link that leads out, or a device name, finds nothing.
Found read_below(const std::string& root, const std::vector<std::string>& segs, std::string& out) {
    const std::wstring root_w = wide_from_bytes(root);
    HANDLE dir = open_path(root_w);
    if (dir == INVALID_HANDLE_VALUE) return Found::kNone;
    std::wstring base = final_path(dir);
    ::CloseHandle(dir);
    if (base.empty()) return Found::kNone;
    if (base.back() != L'\\') base += L'\\';
    std::wstring joined = root_w;
    for (const std::string& seg : segs) {
        if (!joined.empty() && joined.back() != L'\\' && joined.back() != L'/') joined += L'\\';
        joined += wide_from_bytes(seg);
    }
    HANDLE h = open_path(joined);
    if (h == INVALID_HANDLE_VALUE) return Found::kNone;
    Found found = Found::kNone;
    std::wstring real = final_path(h);
    if (!real.empty() && real.back() != L'\\') real += L'\\';
    BY_HANDLE_FILE_INFORMATION info{};
    const bool below =
        !real.empty() && real.size() >= base.size() &&
        ::CompareStringOrdinal(real.c_str(), static_cast<int>(base.size()), base.c_str(),
                               static_cast<int>(base.size()), TRUE) == CSTR_EQUAL;
    if (below && ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info)) {
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            found = Found::kDir;
        } else {
            const unsigned long long size =
                (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
            out.resize(static_cast<std::size_t>(size));
            std::size_t got = 0;
            while (got < out.size()) {
                DWORD n = 0;
                const DWORD want =
                    static_cast<DWORD>(std::min<std::size_t>(out.size() - got, 1u << 30));
                if (!::ReadFile(h, out.data() + got, want, &n, nullptr) || n == 0) break;
                got += n;
            }
            out.resize(got);
            found = Found::kFile;
        }
    }
    ::CloseHandle(h);
    return found;
}

/// The final path ("\\?\C:\web\x", as UTF-8) of what `path` names; empty when nothing.
std::string real_path(const std::string& path) {
    HANDLE h = open_path(wide_from_bytes(path));
    if (h == INVALID_HANDLE_VALUE) return {};
    const std::wstring real = final_path(h);
    ::CloseHandle(h);
    return utf8_from_wide(real);
}

/// True when `real` is `base` or lies below it; both final paths, whose case does not count.
bool below(const std::string& real, const std::string& base) {
    const std::wstring r = wide_from_bytes(real), b = wide_from_bytes(base);
    if (r.size() < b.size() ||
        ::CompareStringOrdinal(r.c_str(), static_cast<int>(b.size()), b.c_str(),
                               static_cast<int>(b.size()), TRUE) != CSTR_EQUAL) {
        return false;
    }
    return r.size() == b.size() || (!b.empty() && b.back() == L'\\') || r[b.size()] == L'\\';
}

/// True when `path` names a file, not a directory or a device.
bool is_file(const std::string& path) {
    HANDLE h = open_path(wide_from_bytes(path));
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool file = ::GetFileType(h) == FILE_TYPE_DISK &&
                      ::GetFileInformationByHandle(h, &info) &&
                      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    ::CloseHandle(h);
    return file;
}

bool exists(const std::string& path) {
    return ::GetFileAttributesW(wide_from_bytes(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::filesystem::path fs_path(const std::string& path) { return wide_from_bytes(path); }

/// A path as UTF-8, with "/" between its parts as in a link.
std::string link_form(const std::filesystem::path& path) {
    std::string out = utf8_from_wide(path.native());
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

}  // namespace lom::previewdisk
