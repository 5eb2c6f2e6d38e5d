/*
 * Looks up and reads the preview's files through realpath, stat and openat, and keeps no state
 * between calls. In read_below, real_path resolves the root and the wanted path, below compares
 * the two as text, and the file is then opened one name at a time from the root's descriptor. The
 * other functions answer single questions about a path.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "watch/previewdisk.h"

namespace lom::previewdisk {

std::string real_path(const std::string& path) {
    std::array<char, PATH_MAX> buf{};
    if (::realpath(path.c_str(), buf.data()) == nullptr) return {};
    return buf.data();
}

/// True when `real` is `base` or lies below it; both real paths.
bool below(const std::string& real, const std::string& base) {
    if (real == base) return true;
    if (base == "/") return !real.empty() && real[0] == '/';
    // The byte after the base must be a slash: with base "/web", "/web2/x" matches over 4 bytes
    // but has '2' next, so it is not below.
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
    // For base "/web" and real "/web/a/b.htm" this is "/a/b.htm"; when the two are equal it is
    // empty, and the root itself is examined.
    std::string_view rest = std::string_view(real).substr(base == "/" ? 1 : base.size());
    while (!rest.empty()) {
        if (rest[0] == '/') {
            rest.remove_prefix(1);
            continue;
        }
        const std::size_t cut = rest.find('/');
        const std::string name(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut);
        // A name that has become a link since realpath ran makes O_NOFOLLOW fail the open.
        // O_NONBLOCK keeps a FIFO from holding the open up until a writer comes.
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
                // A file that shrank after the fstat ends early here, and the resize below cuts
                // off the unfilled rest.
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

// stat follows links, so a link whose target is gone counts as missing.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::filesystem::path fs_path(const std::string& path) { return path; }

std::string link_form(const std::filesystem::path& path) { return path.string(); }

}  // namespace lom::previewdisk
