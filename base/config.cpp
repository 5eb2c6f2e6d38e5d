#include "base/config.h"

#include <cstdlib>

#include "base/filesystem.h"
#include "base/text.h"

namespace lom {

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
    return with_slash(std::string(home != nullptr ? home : "") + "/.config/lom");
}

Settings Settings::parse(std::string_view text) {
    Settings s;
    for (const std::string& raw : split_lines(text)) {
        std::string_view line = trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        s.set(trim(line.substr(0, eq)), std::string(trim(line.substr(eq + 1))));
    }
    return s;
}

Settings Settings::load(const FileSystem& fs, const std::string& dir) {
    std::string text;
    if (!fs.read(dir + "settings.ini", text)) return {};
    return parse(text);
}

std::optional<std::string> Settings::get(std::string_view key) const {
    auto it = values_.find(to_lower(key));
    if (it == values_.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

void Settings::set(std::string_view key, std::string value) {
    values_[to_lower(key)] = std::move(value);
}

}  // namespace lom
