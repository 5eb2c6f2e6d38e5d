// The build object and the "Do it!" build: passes, run reset, messages and displays.
#pragma once

#include <string>
#include <string_view>

#include "generator/runstate.h"

namespace lom {

class FileSystem;
class Reporter;
class Settings;

/// Owns the run state of one program run; each `doit` is one build of the current directory.
class Build {
  public:
    /// "*fs", "*reporter", "*settings" and "*clock" must remain live while this Build is in use.
    Build(FileSystem& fs, Reporter& reporter, const Settings& settings, std::string config_dir,
          const Clock& clock);
    Build(const Build&) = delete;
    Build& operator=(const Build&) = delete;

    RunState& state() { return st_; }
    const RunState& state() const { return st_; }
    /// The "Do it!" build, with the single-page build first when "_singlehtml.txt" exists;
    /// false when a step stopped it.
    bool doit();

  private:
    RunState st_;
};

/// Both return false when the build stopped before writing its pages (a missing page list or
/// template, a page list that stopped at an error, a cancel); a stopped build leaves the lists
/// of the last build as they are.
bool doit(RunState& st);
bool dobuild(RunState& st);
void resetrun(RunState& st);
/// Starts what one operation of the front end counts and remembers: its totals, the files it
/// read, the upload list as it stands.
void beginrun(RunState& st);
void getthisdir(RunState& st);

/// Reports a message; no origin.
void showmsg(RunState& st, std::string_view text);
/// Reports a message about a line of a site file.
void showmsg_at(RunState& st, const Origin& origin, std::string_view text);
/// Shows a path in the directory box, shortened when longer than 40 characters.
void showdir(RunState& st, std::string_view path);
/// The shortening of the directory box: first 6, "...", last 30 when over 40 characters.
std::string shortdir(std::string_view path);
/// The shortening of the status line while pages are written: first 13, "...", last 20.
std::string shortstatus(std::string_view path);

}  // namespace lom
