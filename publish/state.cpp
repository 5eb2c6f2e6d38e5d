/*
 * Keeps a tab-separated log in which a later line for a name overrides an earlier one. The
 * constructor replays the log into a map, the record calls change the map and append one line, and
 * save writes the map back without the superseded lines. Lines of other addresses are carried as
 * raw text and go first in the rewritten file.
 */
#include "publish/state.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/filesystem.h"
#include "base/paths.h"
#include "publish/sha256.h"

namespace lom {

namespace {

// A path field may hold any byte but the separators of the file's lines.
std::string escape_field(const std::string& s) {
    // "%" is escaped too, so that unescape_field gives back the exact name: a tab becomes "%09"
    // and "50%" becomes "50%25".
    std::string out;
    for (char c : s) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[(static_cast<unsigned char>(c) >> 4) & 15];
            out += hex[static_cast<unsigned char>(c) & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// Takes upper case only, as escape_field writes it; -1 for anything else.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string unescape_field(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the field: for "%09", i + 2 is 2, below the size 3, and the
        // result is byte 9. A "%" without two digits after it is kept as it stands.
        const int hi = i + 2 < s.size() ? hex_digit(s[i + 1]) : -1;
        const int lo = i + 2 < s.size() ? hex_digit(s[i + 2]) : -1;
        if (s[i] == '%' && hi >= 0 && lo >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The whole text must be a number that fits T: "12x", an empty field and an overflow all fail.
template <typename T>
bool number(std::string_view text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Empty fields are kept, so an empty line gives one field. The views point into the caller's text,
// which must outlive them.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t tab = line.find('\t', pos);
        out.push_back(
            line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
        if (tab == std::string_view::npos) break;
        pos = tab + 1;
    }
    return out;
}

std::string sent_line(const std::string& address, const std::string& remote, const SentFile& f) {
    return address + '\t' + escape_field(remote) + '\t' + std::to_string(f.size) + '\t' +
           std::to_string(f.mtime_ns) + '\t' + std::to_string(f.id) + '\t' + f.hash + '\n';
}

// A first publish may come before anything else made the configuration directory.
void make_parent(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    RealFileSystem disk;
    if (cut != std::string::npos) make_dirs(disk, path.substr(0, cut));
}

bool append_line(const std::string& path, const std::string& line, std::string* why) {
    std::FILE* f = open_file(path, "ab");
    if (f == nullptr) {
        // The directory is made only when the first open fails, then the open is tried once more.
        make_parent(path);
        f = open_file(path, "ab");
    }
    bool ok = f != nullptr && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here first.
    if (f != nullptr && std::fclose(f) != 0) ok = false;
    if (!ok && why != nullptr) *why = "Cannot write " + path;
    return ok;
}

}  // namespace

PublishState::PublishState(std::string path, std::string address)
    : path_(std::move(path)), address_(std::move(address)) {
    std::string text;
    if (std::FILE* in = open_file(path_, "rb")) {
        char buf[1 << 16];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, n);
        std::fclose(in);
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + pos, end - pos);
        // For a last line without a newline this lands one past the size, which ends the loop.
        pos = end + 1;
        const std::vector<std::string_view> f = fields(line);
        if (f.size() < 3) continue;
        if (f[0] != address_) {
            others_.append(line);
            others_ += '\n';
            continue;
        }
        const std::string remote = unescape_field(f[1]);
        // A removal line undoes the uploads before it; an upload line further down adds the name
        // again.
        if (f.size() == 3 && f[2] == "-") {
            files_.erase(remote);
            continue;
        }
        // Uploads have six fields. The test for 64 hex digits below also catches a cut inside the
        // hash, and means a record with an empty hash is not read back.
        if (f.size() != 6) continue;
        SentFile s;
        // A line cut short by a stop in the middle of its write counts for nothing.
        if (number(f[2], s.size) && number(f[3], s.mtime_ns) && number(f[4], s.id) &&
            f[5].size() == 64) {
            s.hash = std::string(f[5]);
            files_[remote] = std::move(s);
        }
    }
}

// The map changes before the append, so after a failed write this object still counts the file as
// sent and a later save can write it.
bool PublishState::record_sent(const std::string& remote, const SentFile& f, std::string* why) {
    files_[remote] = f;
    return append_line(path_, sent_line(address_, remote, f), why);
}

bool PublishState::record_removed(const std::string& remote, std::string* why) {
    files_.erase(remote);
    return append_line(path_, address_ + '\t' + escape_field(remote) + "\t-\n", why);
}

bool PublishState::save(std::string* why) {
    std::string text = others_;
    for (const auto& [remote, f] : files_) text += sent_line(address_, remote, f);
    make_parent(path_);
    RealFileSystem disk;
    std::string reason;
    if (disk.write(path_, text, &reason) == WriteResult::kFailed) {
        if (why != nullptr) *why = "Cannot write " + path_ + ": " + reason;
        return false;
    }
    return true;
}

std::FILE* open_file(const std::string& path, const char* mode) {
#ifdef _WIN32
    const std::string m(mode);
    return _wfopen(wide_from_bytes(path).c_str(), std::wstring(m.begin(), m.end()).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::string file_hash(const std::string& path) {
    std::FILE* f = open_file(path, "rb");
    if (f == nullptr) return {};
    Sha256 sha;
    std::vector<unsigned char> buf(1 << 16);
    bool ok = true;
    while (true) {
        const std::size_t n = std::fread(buf.data(), 1, buf.size(), f);
        if (n > 0) sha.update(buf.data(), n);
        // A short count is either the end or a read error, and ferror tells which. A file of
        // exactly 65536 bytes takes a second read, which returns 0.
        if (n < buf.size()) {
            ok = std::ferror(f) == 0;
            break;
        }
    }
    std::fclose(f);
    if (!ok) return {};
    const std::vector<unsigned char> md = sha.finish();
    std::string hex;
    static const char* digits = "0123456789abcdef";
    // Byte 0xAF gives "af". An empty digest leaves the string empty, the same result as for an
    // unreadable file.
    for (unsigned char c : md) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

}  // namespace lom
