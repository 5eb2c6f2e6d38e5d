#include "base/filesystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace lom {

namespace fs = std::filesystem;

bool RealFileSystem::is_file(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RealFileSystem::is_dir(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RealFileSystem::read(const std::string& path, std::string& out) const {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    ::close(fd);
    return true;
}

namespace {

bool same_bytes(const std::string& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<std::size_t>(st.st_size) == bytes.size();
    if (same) {
        char buf[65536];
        std::size_t off = 0;
        while (same && off < bytes.size()) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || off + static_cast<std::size_t>(n) > bytes.size()) {
                same = false;
                break;
            }
            same = std::equal(buf, buf + n, bytes.data() + off);
            off += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return same;
}

bool write_all(int fd, std::string_view bytes) {
    std::size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

WriteResult RealFileSystem::write(const std::string& path, std::string_view bytes) {
    if (path.empty()) return WriteResult::kFailed;
    // A new file replaces nothing: it is written in place, and removed again if the write
    // fails. Trying that first costs a first build no more calls than a plain write.
    int direct = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (direct >= 0) {
        bool ok = write_all(direct, bytes);
        ok = (::close(direct) == 0) && ok;
        if (ok) return WriteResult::kWritten;
        ::unlink(path.c_str());
        return WriteResult::kFailed;
    }
    if (errno != EEXIST) return WriteResult::kFailed;
    if (same_bytes(path, bytes)) return WriteResult::kUnchanged;
    // The temporary file sits beside the target so that the rename stays on one file system.
    std::string tmp = path + ".lomtmpXXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return WriteResult::kFailed;
    struct stat old {};
    ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644);
    bool ok = write_all(fd, bytes);
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return WriteResult::kFailed;
    }
    return WriteResult::kWritten;
}

bool RealFileSystem::append(const std::string& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes);
    return (::close(fd) == 0) && ok;
}

bool RealFileSystem::make_dir(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0 || is_dir(path);
}

bool RealFileSystem::remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RealFileSystem::rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    // Two names of one file (a case-only rename on a case-insensitive disk) may be renamed.
    if (fs::exists(to, ec) && !fs::equivalent(from, to, ec)) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<DirEntry> RealFileSystem::list(const std::string& dir) const {
    std::vector<DirEntry> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code ec2;
        out.push_back({it->path().filename().string(), it->is_directory(ec2)});
    }
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

std::string RealFileSystem::current_dir() const {
    std::error_code ec;
    std::string p = fs::current_path(ec).string();
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

bool RealFileSystem::change_dir(const std::string& path) { return ::chdir(path.c_str()) == 0; }

// ---- in memory ----

MemoryFileSystem::MemoryFileSystem(std::string root) : cwd_(std::move(root)) {
    if (cwd_.empty() || cwd_.back() != '/') cwd_ += '/';
    add_dir(cwd_);
}

std::string MemoryFileSystem::absolute(const std::string& path) const {
    std::string p = (!path.empty() && path[0] == '/') ? path : cwd_ + path;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t e = p.find('/', start);
        if (e == std::string::npos) e = p.size();
        std::string part = p.substr(start, e - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = e + 1;
    }
    std::string out;
    for (const auto& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

std::string MemoryFileSystem::parent(const std::string& abs) const {
    std::size_t p = abs.rfind('/');
    return p == 0 || p == std::string::npos ? "/" : abs.substr(0, p);
}

void MemoryFileSystem::add_dir(const std::string& path) {
    std::string abs = absolute(path);
    while (dirs_.insert(abs).second && abs != "/") abs = parent(abs);
}

void MemoryFileSystem::add_file(const std::string& path, std::string_view bytes) {
    std::string abs = absolute(path);
    add_dir(parent(abs));
    files_[abs] = std::string(bytes);
}

bool MemoryFileSystem::is_file(const std::string& path) const {
    return !path.empty() && files_.count(absolute(path)) != 0;
}

bool MemoryFileSystem::is_dir(const std::string& path) const {
    return !path.empty() && dirs_.count(absolute(path)) != 0;
}

bool MemoryFileSystem::read(const std::string& path, std::string& out) const {
    auto it = files_.find(absolute(path));
    if (it == files_.end()) {
        out.clear();
        return false;
    }
    out = it->second;
    return true;
}

WriteResult MemoryFileSystem::write(const std::string& path, std::string_view bytes) {
    std::string abs = absolute(path);
    if (path.empty() || failing_.count(abs) || !dirs_.count(parent(abs)) || dirs_.count(abs)) {
        return WriteResult::kFailed;
    }
    auto it = files_.find(abs);
    if (it != files_.end() && it->second == bytes) return WriteResult::kUnchanged;
    files_[abs] = std::string(bytes);
    ++writes_;
    return WriteResult::kWritten;
}

bool MemoryFileSystem::append(const std::string& path, std::string_view bytes) {
    std::string abs = absolute(path);
    if (failing_.count(abs) || !dirs_.count(parent(abs)) || dirs_.count(abs)) return false;
    files_[abs] += bytes;
    return true;
}

bool MemoryFileSystem::make_dir(const std::string& path) {
    std::string abs = absolute(path);
    if (dirs_.count(abs)) return true;
    if (!dirs_.count(parent(abs)) || files_.count(abs)) return false;
    dirs_.insert(abs);
    return true;
}

bool MemoryFileSystem::remove(const std::string& path) { return files_.erase(absolute(path)) != 0; }

bool MemoryFileSystem::rename(const std::string& from, const std::string& to) {
    std::string a = absolute(from);
    std::string b = absolute(to);
    auto it = files_.find(a);
    if (it == files_.end() || files_.count(b) || dirs_.count(b) || !dirs_.count(parent(b))) {
        return a == b && it != files_.end();
    }
    std::string bytes = std::move(it->second);
    files_.erase(it);
    files_[b] = std::move(bytes);
    return true;
}

std::vector<DirEntry> MemoryFileSystem::list(const std::string& dir) const {
    std::string abs = absolute(dir.empty() ? "." : dir);
    std::string prefix = abs == "/" ? "/" : abs + "/";
    std::vector<DirEntry> out;
    for (const auto& [path, bytes] : files_) {
        if (path.compare(0, prefix.size(), prefix) == 0 &&
            path.find('/', prefix.size()) == std::string::npos) {
            out.push_back({path.substr(prefix.size()), false});
        }
    }
    for (const auto& d : dirs_) {
        if (d != abs && d.compare(0, prefix.size(), prefix) == 0 &&
            d.find('/', prefix.size()) == std::string::npos) {
            out.push_back({d.substr(prefix.size()), true});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

bool MemoryFileSystem::change_dir(const std::string& path) {
    std::string abs = absolute(path);
    if (!dirs_.count(abs)) return false;
    cwd_ = abs == "/" ? "/" : abs + "/";
    return true;
}

}  // namespace lom
