#include "publish/sitefiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/fileinfo.h"
#include "base/paths.h"
#include "base/reporter.h"
#include "publish/state.h"

namespace lom {

namespace fsys = std::filesystem;

namespace {

bool starts_with_ci(std::string_view line, std::string_view prefix) {
    if (line.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(line[i])) != prefix[i]) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool is_page_name(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".htm" || ext == ".html" || ext == ".asp";
}

/// The directory a page-list value names, full and with the separator, as the build forms it.
std::string output_dir(const std::string& site_dir, std::string_view value) {
    std::string dir = with_trailing_sep(native_path(trimmed(value)));
    if (!fsys::path(dir).is_absolute()) dir = site_dir + dir;
    return fsys::path(dir).lexically_normal().string();
}

bool below(const std::string& dir, const std::string& root) {
    return dir.size() >= root.size() && dir.compare(0, root.size(), root) == 0;
}

}  // namespace

bool is_private_name(const std::string& name) {
    // A server's own settings file is part of the site; other hidden names are not.
    if (name == ".htaccess") return false;
    if (name.empty() || name.front() == '.' || name.back() == '~') return true;
    if (name.front() == '_' && name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) {
        return true;
    }
    return name == "lom.ini" || name == "grabtitles.txt";
}

std::vector<PublishRoot> publish_roots(const std::string& site_dir) {
    std::string primary, asp, htm;
    auto take = [&](std::string_view line) {
        if (line.empty() || line.front() != '@') return;
        // The page list's own rules: the value stands from the 9th or the 8th character on,
        // and the last line of a kind counts.
        auto value = [&](std::size_t from) {
            return trimmed(line.substr(std::min(from, line.size())));
        };
        if (starts_with_ci(line, "@DIR1 =") && !value(8).empty()) {
            primary = output_dir(site_dir, line.substr(8));
        } else if (starts_with_ci(line, "@ASP =") && !value(7).empty()) {
            asp = output_dir(site_dir, line.substr(7));
        } else if (starts_with_ci(line, "@HTM =") && !value(7).empty()) {
            htm = output_dir(site_dir, line.substr(7));
        }
    };
    // Read in pieces, looking only at the lines that begin with "@": a large page list need
    // not be in memory, nor every character looked at, for its few directory lines.
    if (std::FILE* f = open_file(site_dir + "_html.txt", "rb")) {
        constexpr std::size_t kPiece = 1 << 16;
        std::vector<char> buf(kPiece * 2);
        std::size_t have = 0;    // bytes in buf
        bool line_start = true;  // buf[0] begins a line
        bool eof = false;
        while (!eof || have > 0) {
            if (!eof) {
                const std::size_t n = std::fread(buf.data() + have, 1, buf.size() - have, f);
                if (n == 0) eof = true;
                have += n;
            }
            const char* begin = buf.data();
            const char* end = begin + have;
            const char* keep = end;  // the first byte to carry into the next piece
            for (const char* p = begin; p < end;) {
                const char* at = static_cast<const char*>(std::memchr(p, '@', end - p));
                if (at == nullptr) break;
                const bool starts = at == begin ? line_start : (at[-1] == '\n' || at[-1] == '\r');
                if (!starts) {
                    p = at + 1;
                    continue;
                }
                const char* stop = at;
                while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
                if (stop == end && !eof && static_cast<std::size_t>(end - at) < kPiece) {
                    keep = at;  // the line goes on in the next piece
                    break;
                }
                take(std::string_view(at, static_cast<std::size_t>(stop - at)));
                p = stop;
            }
            if (eof && keep == end) break;
            if (keep == end) {
                line_start = have > 0 && (end[-1] == '\n' || end[-1] == '\r');
                have = 0;
            } else {
                line_start = true;
                have = static_cast<std::size_t>(end - keep);
                std::memmove(buf.data(), keep, have);
            }
        }
        std::fclose(f);
    }
    std::vector<PublishRoot> roots;
    const std::string first = primary.empty() ? site_dir : primary;
    roots.push_back({first, ""});
    for (const std::string& dir : {asp, htm}) {
        if (dir.empty()) continue;
        bool covered = false;
        for (const PublishRoot& r : roots) covered = covered || below(dir, r.local);
        if (covered) continue;
        // A folder beside the primary one keeps its place relative to the site, where it can.
        std::string remote;
        if (below(dir, site_dir) && dir != site_dir) {
            remote = dir.substr(site_dir.size());
        } else {
            remote = fsys::path(dir.substr(0, dir.size() - 1)).filename().string() + kSep;
        }
        std::replace(remote.begin(), remote.end(), kSep, '/');
        roots.push_back({dir, remote});
    }
    return roots;
}

namespace {

/// A name of the system's as bytes: UTF-8 on Windows, where std::filesystem's narrow names
/// are in the ANSI code page.
std::string name_bytes(const fsys::path& p) {
#ifdef _WIN32
    return utf8_from_wide(p.native());
#else
    return p.string();
#endif
}

fsys::path path_of(const std::string& bytes) {
#ifdef _WIN32
    return fsys::path(wide_from_bytes(bytes));
#else
    return fsys::path(bytes);
#endif
}

}  // namespace

/// Size, change stamp and file number of `f.local`; false with `*why` when it cannot be read.
bool stamp_site_file(SiteFile& f, std::string* why) {
    FileIdentity id;
    if (!identify_file(f.local, id, why)) return false;
    f.size = id.size;
    f.mtime_ns = id.mtime_ns;
    f.id = id.id;
    return true;
}

std::vector<SiteFile> site_files(const std::vector<PublishRoot>& roots, Reporter& reporter) {
    std::vector<SiteFile> files;
    for (const PublishRoot& root : roots) {
        std::error_code ec;
        fsys::recursive_directory_iterator it(path_of(root.local), ec), end;
        if (ec) {
            reporter.message(nullptr, "Cannot read the folder " + root.local + ": " + ec.message());
            continue;
        }
        for (; it != end; it.increment(ec)) {
            if (ec) {
                reporter.message(nullptr, "Cannot read below " + root.local + ": " + ec.message());
                break;
            }
            const std::string name = name_bytes(it->path().filename());
            if (is_private_name(name)) {
                if (it->is_directory(ec)) it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file(ec)) continue;
            SiteFile f;
            f.local = name_bytes(it->path());
            std::string rel = f.local.substr(root.local.size());
            std::replace(rel.begin(), rel.end(), kSep, '/');
            f.remote = root.remote + rel;
            if (std::any_of(f.remote.begin(), f.remote.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
                reporter.message(nullptr, f.local +
                                              ": a name with a control character in it "
                                              "cannot be sent; it is left out");
                continue;
            }
            // One stat a file: a publish with nothing to send is mostly this loop.
            std::string why;
            if (!stamp_site_file(f, &why)) {
                reporter.message(nullptr, "Cannot read " + f.local + ": " + why);
                continue;
            }
            f.page = is_page_name(f.remote);
            files.push_back(std::move(f));
        }
    }
    std::sort(files.begin(), files.end(), [](const SiteFile& a, const SiteFile& b) {
        if (a.page != b.page) return b.page;
        return a.remote < b.remote;
    });
    // Two roots may not give one remote name twice.
    files.erase(
        std::unique(files.begin(), files.end(),
                    [](const SiteFile& a, const SiteFile& b) { return a.remote == b.remote; }),
        files.end());
    return files;
}

}  // namespace lom
