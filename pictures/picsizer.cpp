/*
 * Measures the JPEG and GIF pictures of one directory and turns them, with the user's alt texts,
 * into a new "_alt.txt" and the list files. The old alt file is parsed into a table first, then
 * each picture is described from its entry, measured and added to both outputs. Nothing is written
 * until all pictures have been handled. One flag, raised by either limit, keeps the alt file from
 * being rewritten, since the new text would lack some of its lines.
 */
#include "pictures/picsizer.h"

#include <algorithm>

#include "base/filesystem.h"
#include "base/paths.h"
#include "base/reporter.h"
#include "base/text.h"
#include "pictures/filematch.h"
#include "pictures/picturesize.h"

namespace lom {

namespace {

// The length test must come first: for a shorter string size() - 2 would wrap around and substr
// would throw.
bool ends_with_t(std::string_view s) { return s.size() >= 2 && s.substr(s.size() - 2) == "_t"; }

// Works in the current directory, which the caller has already chosen. An unreadable alt file ends
// the run before any write; later problems are reported and the run goes on, though a failed write
// makes the result false.
bool run(FileSystem& fs, Reporter& reporter, const PicsizerOptions& options) {
    const std::string alt_name(kAltFile);
    const bool alt_existed = fs.is_file(alt_name);
    // A limit hit means the new "_alt.txt" would drop lines the user wrote; it stays as it is.
    bool keep_alt_file = false;
    AltTable alts;
    if (alt_existed) {
        std::string text;
        // Going on without the old entries would replace the user's alt texts with empty ones.
        if (!fs.read(alt_name, text)) {
            reporter.message(nullptr, "Cannot read " + alt_name + ". Aborting");
            return false;
        }
        // readalt resets the flag before it parses, so this call has to stay ahead of the picture
        // limit, which may raise it again.
        alts = readalt(text, reporter, keep_alt_file);
    }
    // The directory's own name becomes the path prefix in the image tags: in "/site/images/" the
    // tags say "images/x.jpg".
    const std::string folder = last_component(fs.current_dir());

    // One listing and one sorted list hold both kinds, so a.gif comes before b.jpg.
    std::vector<std::string> names;
    for (DirEntry& e : fs.list("")) {
        if (!e.is_dir && (match_pattern(e.name, "*.jpg") || match_pattern(e.name, "*.gif"))) {
            names.push_back(std::move(e.name));
        }
    }
    // Sorting comes before the cut below, so the pictures kept are the first by name, not the
    // first the directory happened to list.
    std::stable_sort(names.begin(), names.end(), name_before_ci);
    if (names.size() > static_cast<std::size_t>(kMaxPictures)) {
        reporter.message(nullptr, "More than " + std::to_string(kMaxPictures) +
                                      " pictures: only the first " + std::to_string(kMaxPictures) +
                                      " are measured, and " + alt_name + " is left as it was");
        names.resize(kMaxPictures);
        keep_alt_file = true;
    }

    std::vector<ImageRecord> table;
    table.reserve(names.size());
    std::string alt_text;
    // The first bytes of each picture go into one buffer, which keeps its memory.
    std::string buffer;
    for (const std::string& name : names) {
        reporter.status(name);
        reporter.pump();
        ImageRecord r = describe_picture(name, alt_existed ? alts.find(name) : nullptr);
        PictureSize size;
        const bool measured = measurepicture(fs, name, size, buffer);
        if (!measured) {
            reporter.message(nullptr, "Cannot measure the picture " + name + ": skipped");
        }
        // A picture that cannot be measured keeps its line, so its alt text is not lost.
        if (!r.thumbnail) alt_text += alt_line(r);
        // Only measured pictures enter the table, so the lists never show a zero default size. The
        // record is moved away here, which is why its alt line is built before.
        if (measured) {
            r.width = size.width;
            r.height = size.height;
            table.push_back(std::move(r));
        }
    }
    alt_text += kCrLf;

    bool ok = true;
    // With the flag set the write is not even tried and the run can still succeed. After a failed
    // write the lists are made all the same, as they come from the table in memory.
    if (!keep_alt_file && fs.write(alt_name, alt_text) == WriteResult::kFailed) {
        reporter.message(nullptr, "Cannot write " + alt_name);
        ok = false;
    }
    for (const OutputFile& f : picture_list_files(table, folder)) {
        if (fs.write(f.name, f.text) == WriteResult::kFailed) {
            reporter.message(nullptr, "Cannot write " + f.name);
            ok = false;
        }
    }
    if (ok) reporter.status("sizer done. piclist.txt created.");
    if (options.open_editor) {
        // The paths are built here because the picture directory is still the current one. An
        // editor that does not start is reported but leaves the result as it is.
        for (std::string_view file : {kAltFile, std::string_view("_piclist.txt")}) {
            const std::string path = fs.current_dir() + std::string(file);
            if (!options.open_editor(path)) {
                reporter.message(nullptr, "Cannot start the editor for " + path);
            }
        }
    }
    return ok;
}

}  // namespace

// The maps hold positions, not pointers, because the vector may move its entries as it grows. The
// position is taken before the push, and the entry is moved only after its names were copied.
void AltTable::add(AltEntry entry) {
    const std::size_t i = entries_.size();
    // emplace keeps the first entry of a name, which is the one a lookup must find.
    by_file_.emplace(entry.file, i);
    if (!entry.thumb.empty()) by_thumb_.emplace(entry.thumb, i);
    entries_.push_back(std::move(entry));
}

// The lower position wins when a name is in both maps: with x.jpg at 0 and x_t.jpg at 1, "x_t.jpg"
// gives 1 as a file and 0 as a thumbnail, so entry 0 is returned. The pointer does not outlast the
// next add.
const AltEntry* AltTable::find(const std::string& name) const {
    std::size_t best = entries_.size();
    if (auto it = by_file_.find(name); it != by_file_.end()) best = it->second;
    if (auto it = by_thumb_.find(name); it != by_thumb_.end()) best = std::min(best, it->second);
    return best < entries_.size() ? &entries_[best] : nullptr;
}

AltTable readalt(std::string_view text, Reporter& reporter, bool& over_limit) {
    over_limit = false;
    AltTable table;
    LineReader reader(text);
    std::string line;
    while (reader.next(line)) {
        if (line.empty() || line[0] == ';') continue;
        // Checked after comments and empty lines are skipped, so these do not count, and exactly
        // kMaxAltEntries entries raise no message.
        if (table.entries().size() >= static_cast<std::size_t>(kMaxAltEntries)) {
            reporter.message(nullptr, "More than " + std::to_string(kMaxAltEntries) +
                                          " entries in " + std::string(kAltFile) +
                                          ": only the first " + std::to_string(kMaxAltEntries) +
                                          " are used, and " + std::string(kAltFile) +
                                          " is left as it was");
            over_limit = true;
            break;
        }
        const std::vector<std::string_view> fields = split(line, '|');
        AltEntry e;
        e.file = std::string(fields[0]);
        if (fields.size() > 1) {
            e.alt = std::string(fields[1]);
            // Only the alt text goes inside a quoted attribute. Text already converted holds no
            // plain quotes, so later runs do not change it again.
            replace_all(e.alt, "\"", "&quot;");
        }
        if (fields.size() > 2) e.credit = std::string(fields[2]);
        if (fields.size() > 3) e.caption = std::string(fields[3]);
        const std::size_t dot = e.file.find('.');
        if (dot != std::string::npos) {
            e.thumb = e.file.substr(0, dot) + "_t" + e.file.substr(dot);
        }
        table.add(std::move(e));
    }
    return table;
}

ImageRecord describe_picture(const std::string& file, const AltEntry* entry) {
    ImageRecord r;
    r.file = file;
    r.thumbnail = contains(file, "_t.");
    if (entry != nullptr) {
        r.alt = entry->alt;
        r.stored_alt = entry->alt;
        r.credit = entry->credit;
        r.caption = entry->caption;
    }
    const std::size_t dot = file.find('.');
    if (dot != std::string::npos) {
        r.base = file.substr(0, dot);
        r.fullbase = ends_with_t(r.base) ? r.base.substr(0, r.base.size() - 2) : r.base;
        if (r.alt.empty()) r.alt = r.base;
    }
    // The comparison must precede the trim below: for x_t.gif the default alt "x_t" equals the
    // base and nothing is stored, whereas a trimmed "x" would no longer match. An alt "tree_t" is
    // shown as "tree" but stored whole.
    if (r.base == r.alt) r.stored_alt.clear();
    if (ends_with_t(r.alt)) r.alt.resize(r.alt.size() - 2);
    return r;
}

std::string alt_line(const ImageRecord& r) {
    if (r.thumbnail) return {};
    return r.file + "|" + r.stored_alt + "|" + r.credit + "|" + r.caption + "\r\n";
}

bool picsizer(FileSystem& fs, Reporter& reporter, const PicsizerOptions& options) {
    if (options.images) {
        if (!fs.is_dir("images")) {
            reporter.message(nullptr, "There is no Images subdirectory. Aborting");
            return false;
        }
        if (!fs.change_dir("images")) {
            reporter.message(nullptr, "Cannot enter the images subdirectory. Aborting");
            return false;
        }
    }
    const bool ok = run(fs, reporter, options);
    // Runs whether or not the sizer succeeded, so the caller gets its directory back; the early
    // returns above happen before it has changed.
    if (options.images) fs.change_dir("..");
    return ok;
}

}  // namespace lom
