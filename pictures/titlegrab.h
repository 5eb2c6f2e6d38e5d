// The title grabber: turns a directory of existing pages into the start of a page list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lom {

class FileSystem;
class Reporter;

/// Whether page contents are copied under their entries: "Grab all" copies whole files,
/// "Grab all trimmed" only the lines inside the body.
enum class CopyMode { kOff, kWhole, kTrimmed };

constexpr int kMaxGrabbedPages = 1000;
constexpr std::string_view kGrabFile = "grabtitles.txt";

struct GrabbedPage {
    std::string file;  ///< lower-cased
    std::string title;
};

/// The text of a page's first title element; "Untitled" when it has none or it is not closed.
/// A title opened on one line and closed on a later one is joined with one blank per break.
std::string grabtitle(std::string_view page);

/// A page line as it is copied: tabs become blanks and every run of blanks becomes one.
std::string squeeze_blanks(std::string_view line);

/// The lines of a page as they are copied under its entry, each ending with CR LF.
std::string copy_page(std::string_view page, CopyMode mode);

/// "Grab titles", "Grab all" and "Grab all trimmed": writes grabtitles.txt in the current
/// directory; false (and a message) when nothing was written.
bool grabtitles(FileSystem& fs, Reporter& reporter, CopyMode mode = CopyMode::kOff,
                std::vector<GrabbedPage>* pages = nullptr);

/// "Grab && redirect": the same scan, each entry pointing one directory up; never copies.
bool grabredirect(FileSystem& fs, Reporter& reporter, std::vector<GrabbedPage>* pages = nullptr);

/// The Grab menu: each item's control name, its caption ("&&" shows as one "&") and its run.
struct GrabMenuItem {
    std::string_view name;
    std::string_view caption;
    CopyMode mode;
    bool redirect;
};
constexpr GrabMenuItem kGrabMenu[] = {
    {"menu_utils_grab", "Grab titles", CopyMode::kOff, false},
    {"grab_redirect", "Grab && redirect", CopyMode::kOff, true},
    {"mnu_graball", "Grab all", CopyMode::kWhole, false},
    {"mnu_graball_trim", "Grab all trimmed", CopyMode::kTrimmed, false},
};

/// Runs one item of the Grab menu.
bool grab(FileSystem& fs, Reporter& reporter, const GrabMenuItem& item);

}  // namespace lom
