// The program's configuration directory and its "settings.ini" of `key = value` lines.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lom {

class FileSystem;

/// `$LOM_HOME`, else `$XDG_CONFIG_HOME/lom`, else `~/.config/lom`; ends with "/".
std::string config_dir();

/// Settings of the site-independent endpoints (media servers, mail sender, ...). Lines are
/// `key = value`; ";" and "#" begin comments; keys compare without case.
class Settings {
public:
    Settings() = default;
    /// Parses the text of a settings file.
    static Settings parse(std::string_view text);
    /// Reads `dir` + "settings.ini"; a missing file gives empty settings.
    static Settings load(const FileSystem& fs, const std::string& dir);

    /// The value, or nothing when the key is unset or empty.
    std::optional<std::string> get(std::string_view key) const;
    void set(std::string_view key, std::string value);

private:
    std::map<std::string, std::string> values_;
};

}  // namespace lom
