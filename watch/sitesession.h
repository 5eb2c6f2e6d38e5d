// A session over a site directory on disk that keeps the names of the files its builds wrote,
// so that watch does not take the build's own output for an edit and check reads exactly the
// pages written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "check/recordingfs.h"
#include "lom/session.h"

namespace lom {

class SiteSession {
  public:
    /// "*reporter" and "*clock" must remain live while this object is in use.
    SiteSession(Reporter& reporter, const Clock& clock);
    SiteSession(const SiteSession&) = delete;
    SiteSession& operator=(const SiteSession&) = delete;

    /// Makes DIR (relative to the process's directory, or absolute; empty: that directory)
    /// the site directory and starts a session with the configuration directory's settings;
    /// false (reported) when DIR is no directory.
    bool open(const std::string& dir);
    /// Starts a new session with "settings.ini" read again; a session reads it only once.
    void reload_settings();
    /// Valid after a successful open().
    Session& session() { return *session_; }

    /// The files written since the last clear, as the build named them.
    const std::vector<std::string>& written() const { return fs_.written(); }
    void clear_written() { fs_.clear(); }
    /// A name as the build gave it, as a full path.
    std::string full_path(const std::string& name) const;

  private:
    Reporter& reporter_;
    const Clock& clock_;
    RealFileSystem disk_;
    RecordingFileSystem fs_{disk_};
    std::unique_ptr<Session> session_;
};

}  // namespace lom
