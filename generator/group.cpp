#include "generator/group.h"

#include <string>
#include <vector>

#include "base/filesystem.h"
#include "base/paths.h"
#include "base/text.h"
#include "generator/build.h"
#include "generator/inputs.h"
#include "generator/pagelist.h"
#include "generator/runstate.h"

namespace lom {

namespace {

constexpr const char* kGroupFile = "_group.txt";

// Keeps a line beside its origin, so that a message raised much later still points at the right
// place in the group file.
struct GroupLine {
    std::string dir;
    Origin origin;
};

/// The non-empty lines of "_group.txt" with their line numbers; false when there is none.
bool read_group(RunState& st, std::vector<GroupLine>& out) {
    std::string bytes;
    if (read_input(st, kGroupFile, bytes) != InputRead::kRead) return false;
    const std::string* file = st.intern_file(kGroupFile);
    LineReader reader(bytes);
    for (std::string line; reader.next(line);) {
        if (!line.empty()) out.push_back({line, {file, reader.line_number()}});
    }
    return true;
}

bool is_absolute(std::string_view path) {
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
    return path.size() >= 2 && path[1] == ':';
}

/// A group directory as a path: relative ones hang below the home.
std::string group_dir(const std::string& home, const std::string& dir) {
    // Nothing is put between the two parts, so `home` must end with a separator.
    return is_absolute(dir) ? native_path(dir) : home + native_path(dir);
}

/// Puts the file's lines, each with CR LF, at the end of `out`; false when it cannot be read.
bool copy_lines(const FileSystem& fs, const std::string& path, std::string& out) {
    std::string bytes;
    if (!fs.is_file(path) || !fs.read(path, bytes)) return false;
    LineReader reader(bytes);
    // A last line without a line end gets one here, so the next fragment starts on a line of its
    // own.
    for (std::string line; reader.next(line);) {
        out += line;
        out += kCrLf;
    }
    return true;
}

}  // namespace

void dogroup(RunState& st) {
    FileSystem& fs = *st.env.fs;
    std::vector<GroupLine> dirs;
    if (!read_group(st, dirs)) return;
    const std::string home = fs.current_dir();
    if (dirs.size() > static_cast<std::size_t>(kMaxGroupDirs)) {
        showmsg_at(st, dirs[kMaxGroupDirs].origin,
                   "More than 500 directories in _group.txt; only the first 500 are built");
        dirs.resize(kMaxGroupDirs);
    }

    // The next site's inputs are read while the pages of this one are made and written.
    const auto read_next = [&](std::size_t next) {
        if (next >= dirs.size()) return;
        const std::string dir = with_trailing_sep(group_dir(home, dirs[next].dir));
        // The page list's lines are found on the reading thread too.
        fs.read_ahead(
            {{dir + "_template.txt"},
             {dir + "_html.txt", [new_year = st.options.new_year](std::string_view bytes) {
                  return prepare_pagelist(bytes, new_year);
              }}});
    };

    st.totals.group_sites = static_cast<int>(dirs.size()) + 1;
    st.totals.group_site = 1;
    st.env.reporter->progress({0, 0, st.totals.group_site, st.totals.group_sites});
    read_next(0);
    if (fs.is_file("_template.txt") && fs.is_file("_html.txt")) doit(st);

    for (std::size_t i = 0; i < dirs.size(); ++i) {
        const GroupLine& g = dirs[i];
        ++st.totals.group_site;
        // A cancel takes effect between members, so that each site is built whole or not.
        if (st.totals.cancelled || st.env.reporter->cancel_requested()) {
            st.totals.cancelled = true;
            break;
        }
        st.env.reporter->progress({0, 0, st.totals.group_site, st.totals.group_sites});
        if (!fs.change_dir(group_dir(home, g.dir))) {
            showmsg_at(st, g.origin, "Directory " + echo(g.dir) + " not found");
            continue;
        }
        showdir(st, fs.current_dir());
        read_next(i + 1);
        doit(st);
    }
    st.totals.group_site = st.totals.group_sites = 0;

    fs.change_dir(home);
    showdir(st, home);
}

std::string assemblesitemap(RunState& st) {
    FileSystem& fs = *st.env.fs;
    std::vector<GroupLine> dirs;
    if (!read_group(st, dirs)) return {};
    const std::string home = fs.current_dir();

    std::string master = "<h3>Site Map</h3>\r\n<ul>\r\n";
    if (!copy_lines(fs, "_sitemap.txt", master)) showmsg(st, "File _sitemap.txt not found");
    for (const GroupLine& g : dirs) {
        std::string dir = g.dir;
        // back() needs a non-empty text, which read_group ensures. With the separator added, "sub"
        // and "sub/" lead to the same fragment.
        if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
        const std::string path = group_dir(home, dir) + "_sitemap.txt";
        // A missing fragment leaves `master` as it was, and the joining goes on with the next
        // directory.
        if (!copy_lines(fs, path, master)) {
            showmsg_at(st, g.origin, "File " + echo(native_path(dir)) + "_sitemap.txt not found");
        }
    }
    master += "</ul>\r\n";

    const std::string path = home + "_sitemap-master.txt";
    if (fs.write(path, master) == WriteResult::kFailed) {
        showmsg(st, "Cannot write " + path);
        return {};
    }
    return path;
}

}  // namespace lom
