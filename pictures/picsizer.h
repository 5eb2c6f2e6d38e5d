// The picture sizer: measures the pictures of a directory, keeps "_alt.txt" and writes the
// picture list files.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pictures/piclist.h"

namespace lom {

class FileSystem;
class Reporter;

constexpr int kMaxPictures = 3000;
constexpr int kMaxAltEntries = 3000;
constexpr std::string_view kAltFile = "_alt.txt";

/// One line of "_alt.txt": file|alt|credit|caption.
struct AltEntry {
    std::string file;
    std::string alt;    ///< double quotes already made "&quot;"
    std::string thumb;  ///< the file name with "_t" before its first "." (empty without one)
    std::string credit;
    std::string caption;
};

/// The entries of "_alt.txt", looked up by file name or thumbnail name.
class AltTable {
  public:
    void add(AltEntry entry);
    /// The first entry whose file name or thumbnail name is `name` (case-sensitive), or null.
    const AltEntry* find(const std::string& name) const;
    const std::vector<AltEntry>& entries() const { return entries_; }

  private:
    std::vector<AltEntry> entries_;
    std::unordered_map<std::string, std::size_t> by_file_;
    std::unordered_map<std::string, std::size_t> by_thumb_;
};

/// Parses the text of "_alt.txt": empty lines and ";" comments are skipped, missing fields
/// are empty, fields past the fourth are dropped. Sets `over_limit` when entries past the
/// limit were dropped (and reports it).
AltTable readalt(std::string_view text, Reporter& reporter, bool& over_limit);

/// Everything the sizer knows of a picture before it is measured: names, alt text, credit.
ImageRecord describe_picture(const std::string& file, const AltEntry* entry);

/// The picture's line of the rewritten "_alt.txt" (thumbnails have none), ending with CR LF.
std::string alt_line(const ImageRecord& r);

struct PicsizerOptions {
    /// Work in the "images" subdirectory of the current directory instead of in it.
    bool images = false;
    /// Opens a written file in the user's editor; not set, no editor is started.
    std::function<bool(const std::string& path)> open_editor;
};

/// The Utils menu items that start the sizer: control name, caption, and where it works.
struct PicsizerMenuItem {
    std::string_view name;
    std::string_view caption;
    bool images;
};
constexpr PicsizerMenuItem kPicsizerMenu[] = {
    {"mnu_piclist", "picture sizer", false},
    {"mnu_picsizeimage", "picture sizer (images)", true},
};

/// The picture sizer run; false when it stopped before writing its files or a write failed.
bool picsizer(FileSystem& fs, Reporter& reporter, const PicsizerOptions& options);

}  // namespace lom
