// The program's configuration directory and its "settings.ini" of `key = value` lines.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lom {

class FileSystem;

/// `$LOM_HOME`, else `$XDG_CONFIG_HOME/lom`, else `~/.config/lom`; on Windows `%LOM_HOME%`,
/// else `%APPDATA%\lom`. Ends with the platform separator.
std::string config_dir();

/// The value of an environment variable, or nothing when it is unset. On Windows it is
/// taken from the wide environment and given as UTF-8 (the narrow one holds the ANSI code
/// page, which may not have the characters of a user's name).
std::optional<std::string> environment_variable(const char* name);
/// Sets an environment variable of this process, or removes it (no value); false when the
/// system refuses.
bool set_environment_variable(const char* name, const std::optional<std::string>& value);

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
