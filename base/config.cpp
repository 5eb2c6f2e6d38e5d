/*
 * Finds the configuration directory from environment variables and reads settings from a file.
 * Settings::load fetches the text through the given FileSystem and hands it to parse, which stores
 * each pair through set. Since set and get both lower the key, they must keep doing so alike or
 * lookups would miss.
 */
#include "base/config.h"

#include <cstdlib>

#include "base/filesystem.h"
#include "base/paths.h"
#include "base/text.h"

namespace lom {

#ifdef _WIN32

std::optional<std::string> environment_variable(const char* name) {
    const wchar_t* value = ::_wgetenv(wide_from_bytes(name).c_str());
    if (value == nullptr) return std::nullopt;
    return utf8_from_wide(value);
}

bool set_environment_variable(const char* name, const std::optional<std::string>& value) {
    // An empty value removes the variable there.
    return ::_wputenv_s(wide_from_bytes(name).c_str(),
                        value ? wide_from_bytes(*value).c_str() : L"") == 0;
}

std::string config_dir() {
    if (std::optional<std::string> home = environment_variable("LOM_HOME");
        home && !home->empty()) {
        // LOM_HOME names the directory itself, so no "lom" is added as below.
        return with_trailing_sep(*home);
    }
    if (std::optional<std::string> data = environment_variable("APPDATA"); data && !data->empty()) {
        return with_trailing_sep(*data) + "lom\\";
    }
    // Without APPDATA (a service account, say), where it would be.
    const std::optional<std::string> profile = environment_variable("USERPROFILE");
    return with_trailing_sep(profile.value_or("") + "\\AppData\\Roaming\\lom");
}

#else

std::optional<std::string> environment_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    // Copied, because a later setenv may change or free what getenv points to.
    return std::string(value);
}

bool set_environment_variable(const char* name, const std::optional<std::string>& value) {
    // The 1 replaces an existing value. An empty string is stored as such here, not taken as
    // removal.
    return (value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name)) == 0;
}

std::string config_dir() {
    auto with_slash = [](std::string p) {
        if (!p.empty() && p.back() != '/') p += '/';
        return p;
    };
    if (const char* home = std::getenv("LOM_HOME"); home != nullptr && *home != '\0') {
        return with_slash(home);
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
        return with_slash(std::string(xdg) + "/lom");
    }
    const char* home = std::getenv("HOME");
    // Without HOME the result is "/.config/lom/".
    return with_slash(std::string(home != nullptr ? home : "") + "/.config/lom");
}

#endif

Settings Settings::parse(std::string_view text) {
    Settings s;
    for (const std::string& raw : split_lines(text)) {
        std::string_view line = trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // The first "=" splits the line, so "a = b=c" gives "a" the value "b=c". A ";" after a
        // value stays part of it.
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        s.set(trim(line.substr(0, eq)), std::string(trim(line.substr(eq + 1))));
    }
    return s;
}

Settings Settings::load(const FileSystem& fs, const std::string& dir) {
    std::string text;
    // The name is joined directly, so `dir` must end with a separator. A file that cannot be read
    // counts as missing too.
    if (!fs.read(dir + "settings.ini", text)) return {};
    return parse(text);
}

std::optional<std::string> Settings::get(std::string_view key) const {
    auto it = values_.find(to_lower(key));
    if (it == values_.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

void Settings::set(std::string_view key, std::string value) {
    // The last of several equal keys wins, even when its value is empty, and get then reports the
    // key as unset.
    values_[to_lower(key)] = std::move(value);
}

}  // namespace lom
