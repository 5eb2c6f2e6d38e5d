// What the installer puts in place for a user who has not used lom yet: the example's
// settings, a copy of the example the user may write to, and a start directory naming it, so
// that the first start opens on the example and builds it without a message.
#pragma once

#include <filesystem>
#include <string>

namespace lom::win {

/// What put_first_start did.
enum class FirstStart {
    kDone,        ///< the settings, the start directory and (unless it was there) the copy
    kUserHasOwn,  ///< a start directory or settings were there: nothing changed
    kFailed,      ///< a file could not be written; what was there before is left as it was
};

/// Where the user has neither a start directory ("lom.ini") nor settings ("settings.ini") in
/// `config_dir`: copies `example` to `copy` (when nothing is there yet), the settings file
/// `settings` into `config_dir`, and writes "lom.ini" naming `copy`. Never replaces a file
/// or folder that is there.
FirstStart put_first_start(const std::filesystem::path& example,
                           const std::filesystem::path& settings,
                           const std::filesystem::path& config_dir,
                           const std::filesystem::path& copy);

}  // namespace lom::win
