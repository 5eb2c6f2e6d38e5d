/*
 * Reports changes in directories through overlapped reads that complete on one shared port. add()
 * opens a directory and starts its first read; wait() takes one completion per call, turns its
 * records into paths and starts the next read. A directory whose read fails or cannot be started
 * again is closed and named in dirs, and has to be added anew. The map of watches has no lock, so
 * only wake(), which just posts to the port, may run beside the other calls.
 */
#include <windows.h>

#include <cstdint>
#include <map>

#include "base/paths.h"
#include "base/process.h"
#include "watch/notifier.h"

namespace lom {

namespace {

constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                          FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                          FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_CREATION;

/// One watched directory with its read in flight.
struct Watch {
    std::string dir;
    HANDLE handle = INVALID_HANDLE_VALUE;
    // The system writes here and into buffer while a read is pending, so a Watch must not move;
    // the map holds it by pointer for that reason.
    OVERLAPPED overlapped{};
    alignas(DWORD) char buffer[32 * 1024];
};

class DirectoryNotifier : public Notifier {
  public:
    explicit DirectoryNotifier(HANDLE port) : port_(port) {}
    ~DirectoryNotifier() override {
        while (!watches_.empty()) close(watches_.begin());
        ::CloseHandle(port_);
    }

    bool sees_changes(const std::string& dir, std::string* why) const override {
        // A share's server tells of the changes its own clients make, if it tells at all.
        wchar_t root[MAX_PATH + 1];
        // A path whose volume cannot be found counts as visible, as does one on a local drive.
        if (!::GetVolumePathNameW(wide_from_bytes(dir).c_str(), root, MAX_PATH)) return true;
        if (::GetDriveTypeW(root) != DRIVE_REMOTE) return true;
        if (why != nullptr) *why = "a network share";
        return false;
    }

    Added add(const std::string& dir, std::string* error) override {
        for (const auto& [key, w] : watches_) {
            if (w->dir == dir) return Added::kWatched;
        }
        auto w = std::make_unique<Watch>();
        w->dir = dir;
        w->handle = ::CreateFileW(wide_from_bytes(dir).c_str(), FILE_LIST_DIRECTORY,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                                  nullptr);
        if (w->handle == INVALID_HANDLE_VALUE) {
            const DWORD e = ::GetLastError();
            if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return Added::kMissing;
            if (error != nullptr) *error = system_error_text(e);
            return Added::kFailed;
        }
        // Keys are counted up and not reused, so a late completion of a closed watch cannot be
        // taken for one of a newer watch.
        const ULONG_PTR key = ++last_key_;
        // The handle joins the port before its first read starts, so that the read's completion is
        // queued there.
        if (::CreateIoCompletionPort(w->handle, port_, key, 0) == nullptr || !arm(*w)) {
            if (error != nullptr) *error = system_error_text(::GetLastError());
            ::CloseHandle(w->handle);
            return Added::kFailed;
        }
        watches_.emplace(key, std::move(w));
        return Added::kWatched;
    }

    void remove(const std::string& dir) override {
        for (auto it = watches_.begin(); it != watches_.end(); ++it) {
            if (it->second->dir == dir) {
                close(it);
                return;
            }
        }
    }

    Events wait(std::chrono::milliseconds timeout) override {
        Events out;
        DWORD n = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* done = nullptr;
        // The cap, about 24 days, also keeps a finite timeout of 4294967295 ms from turning into
        // INFINITE.
        const DWORD ms = timeout.count() < 0            ? INFINITE
                         : timeout.count() > 0x7FFFFFFF ? 0x7FFFFFFF
                                                        : static_cast<DWORD>(timeout.count());
        const BOOL ok = ::GetQueuedCompletionStatus(port_, &n, &key, &done, ms);
        if (done == nullptr) return out;  // the time is up, or a wake()
        const auto it = watches_.find(key);
        if (it == watches_.end()) return out;  // a read of a watch since closed
        Watch& w = *it->second;
        if (!ok) {
            // The name is copied out first, since close() destroys the Watch that w refers to.
            out.dirs.push_back(w.dir);
            close(it);
            return out;
        }
        if (n == 0) {
            // More happened than the buffer holds.
            out.overflow = true;
        } else {
            for (DWORD at = 0;;) {
                const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(w.buffer + at);
                // The name has no terminator and its length is in bytes: 10 bytes make 5
                // characters.
                const std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
                out.files.push_back(w.dir + utf8_from_wide(name));
                if (info->NextEntryOffset == 0) break;
                // The offset counts from the current record, not from the start of the buffer,
                // hence the addition; zero marks the last record.
                at += info->NextEntryOffset;
            }
        }
        // Only now may the buffer be reused, as the records have been copied out. Changes made
        // between the two reads are kept by the system for this handle and come with the next one.
        if (!arm(w)) {
            out.dirs.push_back(w.dir);
            close(it);
        }
        return out;
    }

    // The null OVERLAPPED is what tells wait() this packet from a finished read, so it returns no
    // events.
    void wake() override { ::PostQueuedCompletionStatus(port_, 0, 0, nullptr); }

  private:
    using Watches = std::map<ULONG_PTR, std::unique_ptr<Watch>>;

    static bool arm(Watch& w) {
        // The structure is cleared because the last read left its results in it. FALSE limits the
        // read to the directory's own entries, without those of its subdirectories.
        w.overlapped = OVERLAPPED{};
        return ::ReadDirectoryChangesW(w.handle, w.buffer, sizeof w.buffer, FALSE, kFilter, nullptr,
                                       &w.overlapped, nullptr) != 0;
    }

    // Also serves a watch with no read in flight, as after a failed arm(): the cancel then finds
    // nothing and the waiting is skipped.
    void close(Watches::iterator it) {
        Watch& w = *it->second;
        // The buffer must outlive the read, which the cancel ends.
        if (::CancelIoEx(w.handle, &w.overlapped)) {
            DWORD n = 0;
            ::GetOverlappedResult(w.handle, &w.overlapped, &n, TRUE);
        }
        ::CloseHandle(w.handle);
        watches_.erase(it);
    }

    HANDLE port_;
    Watches watches_;
    ULONG_PTR last_key_ = 0;
};

}  // namespace

std::unique_ptr<Notifier> make_notifier(std::string* error) {
    HANDLE port = ::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    if (port == nullptr) {
        if (error != nullptr) *error = system_error_text(::GetLastError());
        return nullptr;
    }
    return std::make_unique<DirectoryNotifier>(port);
}

}  // namespace lom
