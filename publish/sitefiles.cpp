#include "publish/sitefiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/fileinfo.h"
#include "base/paths.h"
#include "base/reporter.h"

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
    std::ifstream in(site_dir + "_html.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (line.empty() || line.front() != '@') continue;
        // The page list's own rules: the value stands from the 9th or the 8th character on,
        // and the last line of a kind counts.
        if (starts_with_ci(line, "@DIR1 =") &&
            !trimmed(line.substr(std::min<std::size_t>(8, line.size()))).empty()) {
            primary = output_dir(site_dir, line.substr(8));
        } else if (starts_with_ci(line, "@ASP =") &&
                   !trimmed(line.substr(std::min<std::size_t>(7, line.size()))).empty()) {
            asp = output_dir(site_dir, line.substr(7));
        } else if (starts_with_ci(line, "@HTM =") &&
                   !trimmed(line.substr(std::min<std::size_t>(7, line.size()))).empty()) {
            htm = output_dir(site_dir, line.substr(7));
        }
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

std::vector<SiteFile> site_files(const std::vector<PublishRoot>& roots, Reporter& reporter) {
    std::vector<SiteFile> files;
    for (const PublishRoot& root : roots) {
        std::error_code ec;
        fsys::recursive_directory_iterator it(root.local, ec), end;
        if (ec) {
            reporter.message(nullptr, "Cannot read the folder " + root.local + ": " + ec.message());
            continue;
        }
        for (; it != end; it.increment(ec)) {
            if (ec) {
                reporter.message(nullptr, "Cannot read below " + root.local + ": " + ec.message());
                break;
            }
            const std::string name = it->path().filename().string();
            if (is_private_name(name)) {
                if (it->is_directory(ec)) it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file(ec)) continue;
            SiteFile f;
            f.local = it->path().string();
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
            const FileStamp st = stamp_file(f.local);
            if (st.kind != FileStamp::Kind::kPresent) {
                reporter.message(nullptr, "Cannot read " + f.local);
                continue;
            }
            f.size = st.size;
            f.mtime_ns = st.mtime_ns;
            f.id = st.id;
            files.push_back(std::move(f));
        }
    }
    std::sort(files.begin(), files.end(), [](const SiteFile& a, const SiteFile& b) {
        const bool pa = is_page_name(a.remote), pb = is_page_name(b.remote);
        if (pa != pb) return pb;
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
