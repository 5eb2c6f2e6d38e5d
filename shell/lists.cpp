/*
 * Loads two bar-separated lists from text files and looks up the upload command for a directory.
 * Each loader picks a path with config_file, reads it with read_or_empty and passes the bytes to a
 * parser that needs no disk. checkftpgroup then joins the FTP entries with the batch file, which
 * it clears and refills for each directory entered.
 */
#include "shell/lists.h"

#include "base/filesystem.h"
#include "base/paths.h"
#include "base/reporter.h"
#include "base/text.h"

namespace lom {

namespace {

// Missing and unreadable files both give an empty text, so the loaders cannot tell either from an
// empty list.
std::string read_or_empty(const FileSystem& fs, const std::string& path) {
    std::string bytes;
    if (!fs.is_file(path) || !fs.read(path, bytes)) return {};
    return bytes;
}

// Windows and macOS file systems usually ignore letter case, so paths are compared that way there.
bool same_dir(std::string_view a, std::string_view b) {
#if defined(_WIN32) || defined(__APPLE__)
    return equals_ci(a, b);
#else
    return a == b;
#endif
}

}  // namespace

std::string legacy_config_dir() {
#ifdef _WIN32
    return "c:\\utils\\";
#else
    return {};
#endif
}

// When neither directory has the file, the result is still the path in `config_dir`. A returned
// path is therefore no proof that the file exists.
std::string config_file(const FileSystem& fs, const std::string& config_dir, std::string_view name,
                        const std::string& legacy_dir) {
    std::string own = config_dir + std::string(name);
    if (legacy_dir.empty() || fs.is_file(own)) return own;
    std::string legacy = legacy_dir + std::string(name);
    return fs.is_file(legacy) ? legacy : own;
}

std::vector<JumpEntry> parse_jumplist(std::string_view text) {
    std::vector<JumpEntry> out;
    LineReader reader(text);
    for (std::string_view line; reader.next(line);) {
        if (line.empty() || line[0] == ';') continue;
        std::size_t bar = line.find('|');
        if (bar == std::string_view::npos) continue;
        // The limit is tested after the skips, so comments and lines without a bar use up none of
        // the ten places.
        if (out.size() >= static_cast<std::size_t>(kMaxJumpEntries)) break;
        std::string path(trim(line.substr(bar + 1)));
        // An empty path becomes the bare separator, so "Top|" leads to the root directory.
        path = path.empty() ? std::string(1, kSep) : with_trailing_sep(std::move(path));
        out.push_back({std::string(trim(line.substr(0, bar))), std::move(path)});
    }
    return out;
}

std::vector<JumpEntry> loadjumplist(const FileSystem& fs, const std::string& config_dir,
                                    const std::string& legacy_dir) {
    return parse_jumplist(
        read_or_empty(fs, config_file(fs, config_dir, kJumpFileName, legacy_dir)));
}

// A leading ";" does not make a comment here: ";/web/b/|cmd" becomes an entry whose directory
// starts with the semicolon, which matches no full path.
std::vector<FtpEntry> parse_ftplist(std::string_view text) {
    std::vector<FtpEntry> out;
    LineReader reader(text);
    for (std::string_view line; reader.next(line);) {
        std::size_t bar = line.find('|');
        if (line.empty() || bar == std::string_view::npos) continue;
        if (out.size() >= static_cast<std::size_t>(kMaxFtpEntries)) break;
        std::string_view rest = line.substr(bar + 1);
        // Without a second bar, find returns npos and substr keeps the whole rest.
        out.push_back(
            {std::string(line.substr(0, bar)), std::string(rest.substr(0, rest.find('|')))});
    }
    return out;
}

std::vector<FtpEntry> loadftplist(const FileSystem& fs, const std::string& config_dir,
                                  const std::string& legacy_dir) {
    return parse_ftplist(read_or_empty(fs, config_file(fs, config_dir, kFtpFileName, legacy_dir)));
}

// Paths are compared as text, so an entry "/web/a" does not match the site "/web/a/".
FtpMatch find_ftp_entry(const std::vector<FtpEntry>& entries, const std::string& site_dir) {
    for (const FtpEntry& e : entries) {
        if (same_dir(e.dir, site_dir)) return {true, e.command_template};
    }
    return {};
}

FtpMatch checkftpgroup(FileSystem& fs, Reporter& reporter, const std::vector<FtpEntry>& entries,
                       const std::string& site_dir, const std::string& batch_file) {
    // Deleting comes before the lookup, because a directory without an entry must not inherit the
    // previous one's command. A failure here or in the write below is only reported; the match is
    // returned all the same.
    if (fs.is_file(batch_file) && !fs.remove(batch_file)) {
        reporter.message(nullptr, "Cannot delete " + batch_file);
    }
    FtpMatch m = find_ftp_entry(entries, site_dir);
    // A template with "@@" still lacks a page path, so it cannot be written yet.
    if (m.match && !contains(m.command_template, "@@")) {
        if (fs.write(batch_file, m.command_template + "\r\n") == WriteResult::kFailed) {
            reporter.message(nullptr, "Cannot write " + batch_file);
        }
    }
    return m;
}

std::string new_jumplist_text() {
#ifdef _WIN32
    return ";label|path\r\n;for example: mysite|e:\\internet\\mysite\\\r\n";
#else
    return ";label|path\r\n;for example: mysite|/home/user/internet/mysite/\r\n";
#endif
}

std::string new_ftplist_text() {
#ifdef _WIN32
    return ";Label|ftp line\r\n;for example: e:\\internet\\test\\|put -O "
           "ftp://ftp.example.com/public/test/ @@\r\n";
#else
    return ";Label|ftp line\r\n;for example: /home/user/internet/test/|put -O "
           "ftp://ftp.example.com/public/test/ @@\r\n";
#endif
}

}  // namespace lom
