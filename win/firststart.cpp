/*
 * Gives a new user the example to start on: it looks for files of the user's own, copies the
 * example, then writes settings.ini and, last, the lom.ini that names the copy. Both the folder
 * and the files are made under a ".part" name and renamed when complete.
 */
#include "win/firststart.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "base/paths.h"
#include "shell/startup.h"

namespace lom::win {

namespace {

namespace fs = std::filesystem;

/// Writes `bytes` to a new file `to`; false when it is there already or cannot be written.
bool write_new(const fs::path& to, const std::string& bytes) {
    std::error_code ec;
    if (fs::exists(to, ec)) return false;
    const fs::path part = fs::path(to) += L".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) {
            fs::remove(part, ec);
            return false;
        }
    }
    // The block above has closed the stream by now; Windows would refuse to rename the file while
    // it is open.
    fs::rename(part, to, ec);
    if (ec) fs::remove(part, ec);
    return !ec;
}

}  // namespace

FirstStart put_first_start(const fs::path& example, const fs::path& settings,
                           const fs::path& config_dir, const fs::path& copy) {
    std::error_code ec;
    const fs::path start_file = config_dir / kSettingsFileName;
    const fs::path settings_file = config_dir / "settings.ini";
    if (fs::exists(start_file, ec) || fs::exists(settings_file, ec)) return FirstStart::kUserHasOwn;

    if (!fs::exists(copy, ec)) {
        // Into a folder beside the copy first, so that a copy cut short is never taken for one.
        const fs::path part = fs::path(copy) += L".part";
        // Clears what a run cut short has left, since fs::copy fails on files that are already
        // there.
        fs::remove_all(part, ec);
        // Makes the parent only; the recursive copy makes the ".part" folder itself.
        fs::create_directories(part.parent_path(), ec);
        fs::copy(example, part, fs::copy_options::recursive, ec);
        if (!ec) fs::rename(part, copy, ec);
        if (ec) {
            fs::remove_all(part, ec);
            return FirstStart::kFailed;
        }
    }
    fs::create_directories(config_dir, ec);
    std::string bytes;
    {
        std::ifstream in(settings, std::ios::binary);
        if (!in.is_open()) return FirstStart::kFailed;
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (!write_new(settings_file, bytes)) return FirstStart::kFailed;
    // The line names the folder with its closing separator, as in "...\lom\example\".
    const std::string dir = with_trailing_sep(utf8_from_wide(copy.wstring()));
    if (!write_new(start_file, settings_line(dir))) return FirstStart::kFailed;
    return FirstStart::kDone;
}

}  // namespace lom::win
