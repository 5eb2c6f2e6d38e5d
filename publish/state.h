// What went up to each destination, after its server confirmed it: the state file in the
// configuration directory, one line per file and destination, appended as files are confirmed
// and rewritten whole at the end of a publish.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace lom {

struct SentFile {
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;  ///< the local file's, so that an untouched file is not read
    std::uint64_t id = 0;
    std::string hash;  ///< SHA-256 of the bytes sent, hex
};

class PublishState {
  public:
    /// The state file `path`; its lines for `address` become this object's files. A missing
    /// file is an empty state.
    PublishState(std::string path, std::string address);

    const std::map<std::string, SentFile>& files() const { return files_; }
    /// Records a confirmed upload, or removal, at once on disk; false (with `*why`) when the
    /// line cannot be written.
    bool record_sent(const std::string& remote, const SentFile& f, std::string* why);
    bool record_removed(const std::string& remote, std::string* why);
    /// Notes a new stamp of a file whose bytes are the ones sent; kept by `save`.
    void refresh(const std::string& remote, const SentFile& f) { files_[remote] = f; }
    /// Rewrites the file whole (through a temporary file), every destination's lines kept.
    bool save(std::string* why);

    const std::string& path() const { return path_; }

  private:
    std::string path_, address_;
    std::map<std::string, SentFile> files_;
    std::string others_;  ///< the lines of other destinations, as read
};

/// SHA-256 of a file's bytes in hex; empty when it cannot be read.
std::string file_hash(const std::string& path);

/// std::fopen of a name's bytes; on Windows through the wide call, so that a name the ANSI
/// code page lacks opens too.
std::FILE* open_file(const std::string& path, const char* mode);

}  // namespace lom
