/*
 * Joins a site directory to a build session: open() enters the directory, then reload_settings()
 * makes the Session with the settings loaded afresh.
 */
#include "watch/sitesession.h"

#include <filesystem>

namespace lom {

SiteSession::SiteSession(Reporter& reporter, const Clock& clock)
    : reporter_(reporter), clock_(clock) {}

bool SiteSession::open(const std::string& dir) {
    if (!dir.empty() && !disk_.change_dir(dir)) {
        reporter_.message(nullptr, "Cannot enter the site directory " + dir);
        return false;
    }
    reload_settings();
    return true;
}

// Assigning session_ destroys the previous Session, so a reference taken from session() before is
// no longer valid.
void SiteSession::reload_settings() {
    SessionConfig config;
    config.fs = &fs_;
    config.reporter = &reporter_;
    config.clock = &clock_;
    config.every_error = true;
    config.config_dir = config_dir();
    config.settings = Settings::load(disk_, config.config_dir);
    session_ = std::make_unique<Session>(std::move(config));
}

std::string SiteSession::full_path(const std::string& name) const {
    std::filesystem::path p(name);
    if (p.is_relative()) p = std::filesystem::path(disk_.current_dir()) / p;
    // Purely textual: "/site/a/../b" becomes "/site/b".
    return p.lexically_normal().string();
}

}  // namespace lom
