// The files a publish sends: every file of the folders the site's pages are written into, with
// the pictures and styles beside them, and none of lom's own files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lom {

class Reporter;

struct SiteFile {
    std::string local;   ///< full path
    std::string remote;  ///< below the destination's folder, "/" between folders
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
    std::uint64_t id = 0;  ///< inode: a page written anew by rename is a new file
    bool page = false;     ///< an HTML or server page
};

/// Reads the size, change stamp and file number of `f.local` into `f`; false with `*why`
/// when it cannot be read.
bool stamp_site_file(SiteFile& f, std::string* why);

/// Where the pages go, as the page list says ("@DIR1 =", "@ASP =", "@HTM ="); the site
/// directory `site_dir` (ending with the separator) when it names none. Each root is paired
/// with its folder on the server: the primary one is the destination's folder itself.
struct PublishRoot {
    std::string local;   ///< ends with the separator
    std::string remote;  ///< empty for the destination's folder, else "name/"
};
std::vector<PublishRoot> publish_roots(const std::string& site_dir);

/// Every file below the roots, sorted so that pages come after the pictures and styles they
/// show; hidden names (but ".htaccess"), the page lists, templates and lists of lom ("_*.txt"),
/// editor backups and temporary files are left out. A name that no server could take (a control
/// character) is reported and left out.
std::vector<SiteFile> site_files(const std::vector<PublishRoot>& roots, Reporter& reporter);

/// True for names a publish leaves alone.
bool is_private_name(const std::string& name);

}  // namespace lom
