// A file system that passes everything to another and keeps the names of the files written,
// so that the link check reads exactly the pages the build wrote.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "base/filesystem.h"

namespace lom {

class RecordingFileSystem : public FileSystem {
  public:
    /// "*inner" must remain live while this file system is in use.
    explicit RecordingFileSystem(FileSystem& inner) : inner_(inner) {}

    /// The files written (new bytes or the same bytes), as the writer named them, in the
    /// order of their first write.
    const std::vector<std::string>& written() const { return written_; }
    void clear() {
        written_.clear();
        seen_.clear();
    }

    bool is_file(const std::string& path) const override { return inner_.is_file(path); }
    bool is_dir(const std::string& path) const override { return inner_.is_dir(path); }
    bool exists(const std::string& path) const override { return inner_.exists(path); }
    using FileSystem::read;
    bool read(const std::string& path, std::string& out, std::string* reason) const override {
        return inner_.read(path, out, reason);
    }
    bool read_prefix(const std::string& path, std::size_t max, std::string& out) const override {
        return inner_.read_prefix(path, max, out);
    }
    using FileSystem::write;
    WriteResult write(const std::string& path, std::string_view bytes,
                      std::string* reason) override;
    bool append(const std::string& path, std::string_view bytes) override {
        return inner_.append(path, bytes);
    }
    bool make_dir(const std::string& path) override { return inner_.make_dir(path); }
    bool remove(const std::string& path) override { return inner_.remove(path); }
    bool rename(const std::string& from, const std::string& to) override {
        return inner_.rename(from, to);
    }
    std::vector<DirEntry> list(const std::string& dir) const override { return inner_.list(dir); }
    std::string current_dir() const override { return inner_.current_dir(); }
    bool change_dir(const std::string& path) override { return inner_.change_dir(path); }

  private:
    FileSystem& inner_;
    std::vector<std::string> written_;
    std::set<std::string> seen_;
};

}  // namespace lom
