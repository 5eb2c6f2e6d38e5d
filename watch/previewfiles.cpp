#include "watch/previewfiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "base/paths.h"
#include "check/linkcheck.h"

namespace lom {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes an unsigned char so that bytes from 128 up, as in UTF-8 names, are not negative and
// mistaken for values below 32.
bool is_control(unsigned char c) { return c < 32 || c == 127; }

/// The decoded segments of a request path; false for a path that could name something
/// outside its directory or that no file name can hold.
bool split_path(std::string_view path, std::vector<std::string>& out) {
    if (path.empty() || path[0] != '/') return false;
    std::string seg;
    auto end_segment = [&] {
        if (seg == "." || seg == "..") return false;
        if (!seg.empty()) out.push_back(std::move(seg));
        seg.clear();
        return true;
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '/') {
            if (!end_segment()) return false;
            continue;
        }
        if (c == '%') {
            if (i + 2 >= path.size()) return false;
            const int hi = hex_digit(path[i + 1]), lo = hex_digit(path[i + 2]);
            if (hi < 0 || lo < 0) return false;
            c = static_cast<char>(hi * 16 + lo);
            // An encoded separator would let one segment reach into another directory.
            if (c == '/' || c == '\\') return false;
            i += 2;
        }
        if (c == '\\' || is_control(static_cast<unsigned char>(c))) return false;
#ifdef _WIN32
        // "page.htm::$DATA" and "c:" name something other than a file of this directory.
        if (c == ':') return false;
#endif
        seg += c;
    }
    return end_segment();
}

enum class Found { kNone, kFile, kDir };

#ifdef _WIN32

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

#else

std::string real_path(const std::string& path) {
    std::array<char, PATH_MAX> buf{};
    if (::realpath(path.c_str(), buf.data()) == nullptr) return {};
    return buf.data();
}

/// True when `real` is `base` or lies below it; both real paths.
bool below(const std::string& real, const std::string& base) {
    if (real == base) return true;
    if (base == "/") return !real.empty() && real[0] == '/';
    return real.size() > base.size() && real.compare(0, base.size(), base) == 0 &&
           real[base.size()] == '/';
}

/// Reads root + segs, where the file's real path lies below the real root; every component
/// of that real path is then opened without following links, so that a link swapped in
/// meanwhile cannot lead out.
Found read_below(const std::string& root, const std::vector<std::string>& segs, std::string& out) {
    const std::string base = real_path(root);
    if (base.empty()) return Found::kNone;
    std::string joined = base;
    for (const std::string& s : segs) joined += "/" + s;
    const std::string real = real_path(joined);
    if (real.empty() || !below(real, base)) return Found::kNone;
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Found::kNone;
    std::string_view rest = std::string_view(real).substr(base == "/" ? 1 : base.size());
    while (!rest.empty()) {
        if (rest[0] == '/') {
            rest.remove_prefix(1);
            continue;
        }
        const std::size_t cut = rest.find('/');
        const std::string name(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        ::close(fd);
        if (next < 0) return Found::kNone;
        fd = next;
    }
    struct stat st {};
    Found found = Found::kNone;
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            found = Found::kDir;
        } else if (S_ISREG(st.st_mode)) {
            out.resize(static_cast<std::size_t>(st.st_size));
            std::size_t got = 0;
            while (got < out.size()) {
                const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            out.resize(got);
            found = Found::kFile;
        }
    }
    ::close(fd);
    return found;
}

bool is_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::filesystem::path fs_path(const std::string& path) { return path; }

std::string link_form(const std::filesystem::path& path) { return path.string(); }

#endif

// Keeps letters, digits and "-._~" and writes each other byte as "%" with two hex digits: a space,
// 32, gives 32 >> 4 = 2 and 32 & 15 = 0, so "%20".
std::string encode_segment(const std::string& seg) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : seg) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

// Only `s` is folded to lower case, so `tail` must be given in lower case.
bool ends_with_ci(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char a = s[s.size() - tail.size() + i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != tail[i]) return false;
    }
    return true;
}

PreviewReply not_found() { return {}; }

/// The segments of a path without its empty and "." ones, each ".." taking the one before it
/// away (none at the top), as a browser makes an address of a relative link.
std::vector<std::string> browser_segments(std::string_view path) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t cut = std::min(path.find('/', at), path.size());
        const std::string_view seg = path.substr(at, cut - at);
        if (seg == "..") {
            if (!out.empty()) out.pop_back();
        } else if (!seg.empty() && seg != ".") {
            out.emplace_back(seg);
        }
        at = cut + 1;
    }
    return out;
}

/// True when a relative path climbs above where it starts with its ".." segments.
bool leads_up_out(std::string_view path) {
    int depth = 0;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t cut = std::min(path.find('/', at), path.size());
        const std::string_view seg = path.substr(at, cut - at);
        if (seg == "..") {
            if (--depth < 0) return true;
        } else if (!seg.empty() && seg != ".") {
            ++depth;
        }
        at = cut + 1;
    }
    return false;
}

std::string joined(const std::vector<std::string>& segs) {
    std::string out;
    for (const std::string& s : segs) out += (out.empty() ? "" : "/") + s;
    return out;
}

}  // namespace

// The worker keeps the last build number and sends it at once to a page that connects later. A
// page compares it with its own number, so one loaded after that build stays as it is.
std::string reload_worker() {
    return "var ports = [], generation = null;\n"
           "new EventSource(\"" +
           std::string(kEventsPath) +
           "?builds\").addEventListener(\"build\", function (e) {\n"
           "  generation = Number(e.data);\n"
           "  ports.forEach(function (port) { port.postMessage(generation); });\n"
           "});\n"
           "onconnect = function (e) {\n"
           "  var port = e.ports[0];\n"
           "  ports.push(port);\n"
           "  if (generation !== null) port.postMessage(generation);\n"
           "};\n";
}

std::string_view content_type_of(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {".htm", "text/html"},       {".html", "text/html"},
        {".css", "text/css"},        {".js", "text/javascript"},
        {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},       {".png", "image/png"},
        {".svg", "image/svg+xml"},   {".ico", "image/x-icon"},
        {".webp", "image/webp"},     {".txt", "text/plain"},
        {".xml", "application/xml"}, {".json", "application/json"},
        {".pdf", "application/pdf"}, {".swf", "application/x-shockwave-flash"},
        {".mp4", "video/mp4"},       {".mp3", "audio/mpeg"},
        {".asp", "text/plain"},
    };
    for (const auto& [ext, type] : kTypes) {
        if (ends_with_ci(name, ext)) return type;
    }
    return "application/octet-stream";
}

std::string inject_reload(std::string html, std::uint64_t generation) {
    // The pages of a browser share one reload stream through a worker: a browser opens at
    // most six connections to one server, and a stream for each page would leave the seventh
    // page waiting. Without shared workers each page has a stream of its own.
    const std::string since = std::to_string(generation);
    const std::string script =
        "<script>(function () { var since = " + since +
        "; function reload() { location.reload(); } if (window.SharedWorker) { new "
        "SharedWorker(\"" +
        std::string(kWorkerPath) +
        "\").port.onmessage = function (e) { if (e.data !== since) reload(); }; } else { new "
        "EventSource(\"" +
        std::string(kEventsPath) + "?since=" + since +
        "\").addEventListener(\"reload\", reload); } })();</script>\r\n";
    // The last "</body" in any case of letters; a page without one gets the script at its end.
    for (std::size_t i = html.size(); i >= 6; --i) {
        // Six is the length of "</body"; stopping at i = 6 keeps this unsigned difference from
        // wrapping, and a shorter page skips the loop.
        const std::size_t at = i - 6;
        if (html[at] == '<' && html[at + 1] == '/' &&
            ends_with_ci(std::string_view(html).substr(at + 2, 4), "body")) {
            html.insert(at, script);
            return html;
        }
    }
    html += script;
    return html;
}

LinkedFiles linked_files(const PreviewDirs& dirs) {
    LinkedFiles out;
    const std::string primary = real_path(dirs.primary);
    const std::string site = dirs.site.empty() ? std::string() : real_path(dirs.site);
    if (primary.empty() || site.empty()) return out;
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::size_t top = link_form(fs_path(dirs.primary)).size();
    for (fs::recursive_directory_iterator it(fs_path(dirs.primary), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || !is_html_page(link_form(it->path().filename()))) continue;
        const std::string rel = link_form(it->path()).substr(top);
        const std::size_t cut = rel.rfind('/');
        const std::string rel_dir = cut == std::string::npos ? "" : rel.substr(0, cut + 1);
        std::ifstream in(it->path(), std::ios::binary);
        const std::string html((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        for (const std::string& target : page_targets(html)) {
            if (!is_internal(target)) continue;
            // The target as the check decodes it; one from the top lies in `primary`.
            const std::string decoded = target_file(target, "", "/");
            if (decoded.empty() || decoded[0] == '/' || !leads_up_out(rel_dir + decoded)) {
                continue;
            }
            const std::string file = real_path(target_file(target, dirs.primary + rel_dir, ""));
            if (file.empty() || below(file, primary) || !below(file, site) || !is_file(file)) {
                continue;
            }
            out.emplace(joined(browser_segments(rel_dir + decoded)), file);
        }
    }
    return out;
}

bool may_be_linked(const PreviewDirs& dirs, std::string_view target) {
    if (dirs.site.empty()) return false;
    std::vector<std::string> segs;
    if (!split_path(target.substr(0, target.find_first_of("?#")), segs) || segs.empty()) {
        return false;
    }
    // Where ".." leads is the system's business: the real directories count.
    const std::string primary = real_path(dirs.primary), site = real_path(dirs.site);
    if (primary.empty() || site.empty() || primary == site) return false;
    // An output directory elsewhere has no directories above it in the site: look at all.
    if (!below(primary, site)) return true;
    std::string path;
    for (const std::string& s : segs) path += kSep + s;
    for (std::string dir = primary; dir.size() > site.size();) {
        dir.erase(dir.rfind(kSep));
        if (exists(dir + path)) return true;
    }
    return false;
}

PreviewReply preview_answer(const PreviewDirs& dirs, std::string_view target,
                            std::uint64_t generation, const LinkedFiles* linked) {
    const std::string_view path = target.substr(0, target.find_first_of("?#"));
    std::string_view rest = path;
    std::string root = dirs.primary;
    bool as_text = false;
    if (path.compare(0, kAspPrefix.size(), kAspPrefix) == 0) {
        root = dirs.asp;
        rest = path.substr(kAspPrefix.size() - 1);
        as_text = true;
    } else if (path == kWorkerPath) {
        PreviewReply r;
        r.status = 200;
        r.content_type = "text/javascript";
        r.body = reload_worker();
        return r;
    } else if (path.compare(0, kPreviewPrefix.size(), kPreviewPrefix) == 0) {
        return not_found();
    }
    std::vector<std::string> segs;
    if (root.empty() || !split_path(rest, segs)) return not_found();

    std::string bytes;
    Found found = read_below(root, segs, bytes);
    if (found == Found::kDir) {
        if (rest.back() != '/') {
            PreviewReply r;
            r.status = 301;
            r.body.clear();
            r.location = std::string(as_text ? kAspPrefix.substr(0, kAspPrefix.size() - 1) : "");
            for (const std::string& s : segs) r.location += "/" + encode_segment(s);
            r.location += "/";
            return r;
        }
        segs.emplace_back();
        for (const char* index : {"index.htm", "index.html"}) {
            segs.back() = index;
            found = read_below(root, segs, bytes);
            if (found == Found::kFile) break;
        }
    }
    if (found == Found::kNone && !as_text && linked != nullptr && !dirs.site.empty()) {
        // A picture beside the output directory, which a page reaches with "../".
        const auto it = linked->find(joined(segs));
        const std::string site = real_path(dirs.site);
        if (it != linked->end() && !site.empty() && below(it->second, site)) {
            found = read_below(
                site, browser_segments(link_form(fs_path(it->second.substr(site.size())))), bytes);
        }
    }
    if (found != Found::kFile) return not_found();

    PreviewReply r;
    r.status = 200;
    r.content_type = as_text ? "text/plain" : std::string(content_type_of(segs.back()));
    r.body = r.content_type == "text/html" ? inject_reload(std::move(bytes), generation)
                                           : std::move(bytes);
    return r;
}

}  // namespace lom
