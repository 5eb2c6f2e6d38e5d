// RealFileSystem on Windows: wide Win32 calls, so that a name's bytes (UTF-8 or Windows-1252,
// see wide_from_bytes) reach the disk as the characters they stand for, whatever the
// system's ANSI code page is.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

#include "base/filesystem.h"
#include "base/paths.h"

namespace lom {

namespace {

using Handle = std::unique_ptr<void, decltype(&::CloseHandle)>;

Handle own(HANDLE h) { return Handle(h == INVALID_HANDLE_VALUE ? nullptr : h, &::CloseHandle); }

// How long a file that another program holds open is waited for: a virus scanner or an
// indexer lets go within moments, an editor that keeps it open does not.
constexpr int kBusyTries = 10;
constexpr std::chrono::milliseconds kBusyWait{50};

// What open_regular leaves in `err` for a directory, which the system reports as access denied.
constexpr DWORD kIsDirectory = 336;  // ERROR_DIRECTORY_NOT_SUPPORTED, which MinGW lacks

bool is_busy(DWORD err) { return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION; }

bool is_missing(DWORD err) {
    switch (err) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_DIRECTORY:
        case ERROR_FILENAME_EXCED_RANGE:
            return true;
        default:
            return false;
    }
}

// The reasons read the same as in the POSIX build ("No such file or directory", "Permission
// denied"), so that a message does not depend on the platform; a file held by another
// program says so.
std::string reason_of(DWORD err) {
    int e = 0;
    if (is_busy(err)) return std::string(kFileInUse);
    if (is_missing(err)) {
        e = err == ERROR_FILENAME_EXCED_RANGE ? ENAMETOOLONG : ENOENT;
    } else if (err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT) {
        e = EACCES;
    } else if (err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL) {
        e = ENOSPC;
    } else if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) {
        e = EEXIST;
    } else {
        std::string text = std::system_category().message(static_cast<int>(err));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                                 text.back() == '.')) {
            text.pop_back();
        }
        return text;
    }
    return std::generic_category().message(e);
}

void give_reason(std::string* reason, std::string_view text) {
    if (reason != nullptr) *reason = std::string(text);
}

bool starts_with_sep(std::string_view p) { return !p.empty() && (p[0] == '/' || p[0] == '\\'); }

bool has_drive(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' &&
           ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// The drive ("c:") or share ("\\host\share") at the front of a full path.
std::string_view root_name(std::string_view full) {
    if (has_drive(full)) return full.substr(0, 2);
    if (full.size() > 2 && starts_with_sep(full) && (full[1] == '/' || full[1] == '\\')) {
        std::size_t host_end = full.find_first_of("/\\", 2);
        if (host_end == std::string_view::npos) return full;
        std::size_t share_end = full.find_first_of("/\\", host_end + 1);
        return full.substr(0, share_end);
    }
    return {};
}

// The wide form a system call takes. A path as long as the old limit of MAX_PATH is made
// full and given the "\\?\" prefix, which lifts the limit (and then "/" and ".." are no
// longer taken care of by the system, so that is done first).
std::wstring wide(const std::string& abs) {
    std::wstring w = wide_from_bytes(abs);
    std::replace(w.begin(), w.end(), L'/', L'\\');
    if (w.size() < MAX_PATH - 12 || w.starts_with(L"\\\\?\\")) return w;
    const DWORD n = ::GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (n == 0) return w;
    std::wstring full(n, L'\0');
    const DWORD got = ::GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
    if (got == 0 || got >= n) return w;
    full.resize(got);
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The form of a full path that messages show: without the "\\?\" prefix, "\" at the end.
std::string shown_dir(std::wstring w) {
    if (w.starts_with(L"\\\\?\\UNC\\")) {
        w = L"\\\\" + w.substr(8);
    } else if (w.starts_with(L"\\\\?\\")) {
        w = w.substr(4);
    }
    return with_trailing_sep(utf8_from_wide(w));
}

DWORD attributes(const std::wstring& w) { return ::GetFileAttributesW(w.c_str()); }

// True when the last name is one of the devices that every directory has ("nul", "con.txt",
// "com1"), which a check of attributes alone takes for a file.
bool may_be_device(std::wstring_view w) {
    const std::size_t cut = w.find_last_of(L"\\/");
    std::wstring_view name = cut == std::wstring_view::npos ? w : w.substr(cut + 1);
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
    auto is = [name](std::wstring_view dev) {
        return name.size() == dev.size() &&
               std::equal(name.begin(), name.end(), dev.begin(),
                          [](wchar_t a, wchar_t b) { return (a | 0x20) == (b | 0x20); });
    };
    if (is(L"con") || is(L"prn") || is(L"aux") || is(L"nul")) return true;
    return name.size() == 4 &&
           (is(std::wstring(L"com") + name[3]) || is(std::wstring(L"lpt") + name[3])) &&
           name[3] >= L'1' && name[3] <= L'9';
}

// Opens a file of the disk and nothing else (no directory, no device such as "con" or "nul",
// no pipe). Others may go on reading, writing, renaming or deleting it meanwhile, as POSIX
// allows; a file that another program holds without sharing is waited for a moment.
Handle open_regular(const std::wstring& w, DWORD access, DWORD disposition, std::string* reason,
                    DWORD& err) {
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int tries = 0;; ++tries) {
        h = ::CreateFileW(w.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        err = h == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
        if (h != INVALID_HANDLE_VALUE || !is_busy(err) || tries + 1 >= kBusyTries) break;
        std::this_thread::sleep_for(kBusyWait);
    }
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD a = attributes(w);
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            give_reason(reason, std::generic_category().message(EISDIR));
            err = kIsDirectory;
        } else if (a != INVALID_FILE_ATTRIBUTES && may_be_device(w)) {
            // The console without a console, say.
            give_reason(reason, kNotRegularFile);
            err = ERROR_INVALID_FUNCTION;
        } else {
            give_reason(reason, reason_of(err));
        }
        return own(INVALID_HANDLE_VALUE);
    }
    Handle file = own(h);
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        give_reason(reason, kNotRegularFile);
        err = ERROR_INVALID_FUNCTION;
        return own(INVALID_HANDLE_VALUE);
    }
    return file;
}

bool read_all(HANDLE h, std::string& out, DWORD& err) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h, &size)) {
        err = ::GetLastError();
        return false;
    }
    out.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t got = 0;
    while (got < out.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - got, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(h, out.data() + got, want, &n, nullptr)) {
            err = ::GetLastError();
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    out.resize(got);
    return true;
}

bool write_all(HANDLE h, std::string_view bytes, DWORD& err) {
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD n = 0;
        if (!::WriteFile(h, bytes.data(), want, &n, nullptr) || n == 0) {
            err = ::GetLastError();
            return false;
        }
        bytes.remove_prefix(n);
    }
    return true;
}

// True when a program has the file open, so that it cannot be replaced now (the system
// refuses to rename onto an open file, whatever sharing its opener allowed).
bool held_by_another(const std::wstring& w) {
    HANDLE h = ::CreateFileW(w.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        ::CloseHandle(h);
        return false;
    }
    return is_busy(::GetLastError());
}

bool is_disk_file(const std::wstring& w) {
    Handle h =
        own(::CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return h && ::GetFileType(h.get()) == FILE_TYPE_DISK;
}

// True when both names reach one file (on one volume, with one file index).
bool same_file(const std::wstring& a, const std::wstring& b) {
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    for (auto [name, info] : {std::pair{&a, &ia}, std::pair{&b, &ib}}) {
        Handle h = own(::CreateFileW(name->c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!h || !::GetFileInformationByHandle(h.get(), info)) return false;
    }
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// The full, final form of an existing directory: links and junctions followed, the case of
// each name as it is on the disk; empty when it is no directory one may enter.
std::wstring final_dir(const std::wstring& w) {
    Handle h =
        own(::CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h || !::GetFileInformationByHandle(h.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return {};
    }
    std::wstring out(MAX_PATH, L'\0');
    for (int i = 0; i < 2; ++i) {
        const DWORD n =
            ::GetFinalPathNameByHandleW(h.get(), out.data(), static_cast<DWORD>(out.size()), 0);
        if (n == 0) break;
        if (n < out.size()) {
            out.resize(n);
            return out;
        }
        out.resize(n + 1);
    }
    // Without a final name, the full name of the path given.
    const DWORD n = ::GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    out.assign(n, L'\0');
    const DWORD got = n == 0 ? 0 : ::GetFullPathNameW(w.c_str(), n, out.data(), nullptr);
    out.resize(got < n ? got : 0);
    return out;
}

}  // namespace

RealFileSystem::RealFileSystem()
    : temp_state_(
          static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
          (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 40) ^
          reinterpret_cast<std::uintptr_t>(this)) {
    const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring cwd(n, L'\0');
    const DWORD got = n == 0 ? 0 : ::GetCurrentDirectoryW(n, cwd.data());
    cwd.resize(got < n ? got : 0);
    root_ = cwd.empty() ? std::string(".\\") : shown_dir(cwd);
}

RealFileSystem::RealFileSystem(std::string root) : RealFileSystem() {
    if (!root.empty() && !change_dir(root)) root_ = with_trailing_sep(resolve(root));
}

// "c:\x" and "\\host\share\x" are full paths; "\x" is on the drive of the root; anything else
// hangs below the root. "/" separates as "\" does.
std::string RealFileSystem::resolve(const std::string& path) const {
    // The system ends a name at its first NUL: such a path names nothing, so every call on
    // it fails.
    if (path.find('\0') != std::string::npos) return {};
    if (has_drive(path)) return path;
    if (starts_with_sep(path)) {
        if (path.size() > 1 && starts_with_sep(path.substr(1))) return path;
        return std::string(root_name(root_)) + path;
    }
    return root_ + path;
}

bool RealFileSystem::is_file(const std::string& path) const {
    if (path.empty()) return false;
    const std::wstring w = wide(resolve(path));
    const DWORD a = attributes(w);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (a & FILE_ATTRIBUTE_DEVICE) == 0 && (!may_be_device(w) || is_disk_file(w));
}

bool RealFileSystem::is_dir(const std::string& path) const {
    if (path.empty()) return false;
    const DWORD a = attributes(wide(resolve(path)));
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RealFileSystem::exists(const std::string& path) const {
    if (path.empty()) return false;
    if (attributes(wide(resolve(path))) != INVALID_FILE_ATTRIBUTES) return true;
    // Anything but "there is no such name" (no permission to look, a file in use) means
    // that something is there.
    return !is_missing(::GetLastError());
}

bool RealFileSystem::read(const std::string& path, std::string& out, std::string* reason) const {
    out.clear();
    if (path.empty()) {
        give_reason(reason, reason_of(ERROR_FILE_NOT_FOUND));
        return false;
    }
    DWORD err = 0;
    Handle h = open_regular(wide(resolve(path)), GENERIC_READ, OPEN_EXISTING, reason, err);
    if (!h) return false;
    if (!read_all(h.get(), out, err)) {
        out.clear();
        give_reason(reason, reason_of(err));
        return false;
    }
    return true;
}

WriteResult RealFileSystem::write(const std::string& path, std::string_view bytes,
                                  std::string* reason) {
    auto failed = [reason](DWORD err) {
        give_reason(reason, reason_of(err));
        return WriteResult::kFailed;
    };
    if (path.empty()) return failed(ERROR_FILE_NOT_FOUND);
    const std::string abs = resolve(path);
    if (abs.empty()) return failed(ERROR_INVALID_NAME);
    const std::wstring target = wide(abs);
    DWORD old_attrs = INVALID_FILE_ATTRIBUTES;
    {
        DWORD err = 0;
        std::string why;
        Handle old = open_regular(target, GENERIC_READ, OPEN_EXISTING, &why, err);
        if (old) {
            std::string now;
            if (read_all(old.get(), now, err) && now == bytes) return WriteResult::kUnchanged;
            old_attrs = attributes(target);
            // The system's mark that a file is not to be changed; not every file system that
            // Windows programs run on honours it in a rename, so it is kept here.
            if (old_attrs != INVALID_FILE_ATTRIBUTES &&
                (old_attrs & FILE_ATTRIBUTE_READONLY) != 0) {
                return failed(ERROR_ACCESS_DENIED);
            }
        } else if (err == kIsDirectory || err == ERROR_INVALID_FUNCTION) {
            // A directory or a device is left alone.
            give_reason(reason, why);
            return WriteResult::kFailed;
        }
    }
    // The temporary file sits beside the target, so that the rename stays on one volume and
    // replaces the old file in one step.
    const std::size_t cut = abs.find_last_of("/\\");
    const std::string dir = cut == std::string::npos ? std::string() : abs.substr(0, cut + 1);
    std::wstring tmp;
    Handle out = own(INVALID_HANDLE_VALUE);
    for (int tries = 0; !out && tries < 100; ++tries) {
        tmp = wide(dir + temporary_name());
        out = own(::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD err = out ? 0 : ::GetLastError();
        if (!out && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return failed(err);
    }
    if (!out) return failed(ERROR_FILE_EXISTS);
    if (seams_.temporary_made) seams_.temporary_made(utf8_from_wide(tmp));
    DWORD err = 0;
    bool ok = write_all(out.get(), bytes, err);
    if (!::CloseHandle(out.release()) && ok) {
        ok = false;
        err = ::GetLastError();
    }
    // A hidden or system file stays so.
    if (ok && old_attrs != INVALID_FILE_ATTRIBUTES &&
        (old_attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
        ::SetFileAttributesW(
            tmp.c_str(),
            old_attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
    }
    for (int tries = 0; ok; ++tries) {
        if (::MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) break;
        err = ::GetLastError();
        // Another program that has the old file open without letting it be deleted (an
        // editor, a viewer, a scanner) keeps it from being replaced; a short wait lets the
        // passing ones go.
        const bool busy = is_busy(err) || (err == ERROR_ACCESS_DENIED && held_by_another(target));
        if (busy) err = ERROR_SHARING_VIOLATION;
        if (!busy || tries + 1 >= kBusyTries) ok = false;
        if (ok) std::this_thread::sleep_for(kBusyWait);
    }
    if (!ok) {
        ::DeleteFileW(tmp.c_str());
        return failed(err);
    }
    return WriteResult::kWritten;
}

bool RealFileSystem::append(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    DWORD err = 0;
    Handle h = open_regular(wide(resolve(path)), FILE_APPEND_DATA, OPEN_ALWAYS, nullptr, err);
    if (!h) return false;
    bool ok = write_all(h.get(), bytes, err);
    return ::CloseHandle(h.release()) && ok;
}

bool RealFileSystem::make_dir(const std::string& path) {
    return !path.empty() &&
           (::CreateDirectoryW(wide(resolve(path)).c_str(), nullptr) || is_dir(path));
}

bool RealFileSystem::remove(const std::string& path) {
    return !path.empty() && ::DeleteFileW(wide(resolve(path)).c_str());
}

bool RealFileSystem::remove_stale(const std::string& path) {
    if (path.empty()) return false;
    // A write holds its temporary file open without sharing while it writes, so one that
    // cannot be opened so is in use. It closes the file just before it moves it into place,
    // so one that can be opened is taken for a leftover only when nothing has written to it
    // for a while; a page takes milliseconds.
    constexpr ULONGLONG kStaleTicks = 10ULL * 60 * 10000000;  // ten minutes of 100 ns
    Handle h = own(::CreateFileW(wide(resolve(path)).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h) {
        const DWORD err = ::GetLastError();
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
    }
    FILE_BASIC_INFO info{};
    if (!::GetFileInformationByHandleEx(h.get(), FileBasicInfo, &info, sizeof info) ||
        (info.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return false;
    }
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const ULONGLONG now_ticks =
        (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const ULONGLONG written = static_cast<ULONGLONG>(info.LastWriteTime.QuadPart);
    if (now_ticks < written || now_ticks - written < kStaleTicks) return false;
    FILE_DISPOSITION_INFO gone{};
    gone.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(h.get(), FileDispositionInfo, &gone, sizeof gone) != 0;
}

bool RealFileSystem::rename(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return false;
    const std::wstring a = wide(resolve(from));
    const std::wstring b = wide(resolve(to));
    // A name that only differs in case names the same file on a case-insensitive disk; the
    // system may take that rename for one onto itself and do nothing, so the file goes
    // through a temporary name.
    if (same_file(a, b) && a != b) {
        const std::size_t cut = a.find_last_of(L'\\');
        const std::wstring tmp = a.substr(0, cut + 1) + wide_from_bytes(temporary_name());
        if (!::MoveFileExW(a.c_str(), tmp.c_str(), 0)) return false;
        if (::MoveFileExW(tmp.c_str(), b.c_str(), 0)) return true;
        ::MoveFileExW(tmp.c_str(), a.c_str(), 0);
        return false;
    }
    // Without MOVEFILE_REPLACE_EXISTING the system refuses a name that is taken.
    return ::MoveFileExW(a.c_str(), b.c_str(), 0);
}

std::vector<DirEntry> RealFileSystem::list(const std::string& dir) const {
    std::vector<DirEntry> out;
    std::string pattern = with_trailing_sep(resolve(dir)) + "*";
    WIN32_FIND_DATAW found{};
    HANDLE h = ::FindFirstFileExW(wide(pattern).c_str(), FindExInfoBasic, &found,
                                  FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        out.push_back(
            {utf8_from_wide(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (::FindNextFileW(h, &found));
    ::FindClose(h);
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

bool RealFileSystem::change_dir(const std::string& path) {
    if (path.empty()) return false;
    const std::wstring dir = final_dir(wide(resolve(path)));
    if (dir.empty()) return false;
    root_ = shown_dir(dir);
    return true;
}

}  // namespace lom
