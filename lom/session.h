// The public face of the core: the operations a user starts on a site, options in and a
// summary out. Front ends include lom/ headers only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/config.h"
#include "base/filesystem.h"
#include "base/reporter.h"

namespace lom {

class Build;
class CountingReporter;
struct NewsForm;

/// A page file a build wrote, or found up to date, and the page-list line of its entry.
struct WrittenPage {
    std::string path;       ///< as the build named it: relative to the site, or absolute
    std::string list_file;  ///< the page list (or include file) of its "@FILE =" line
    int line = 0;
};

/// What an operation came to; a front end takes its exit status and status line from here.
struct Summary {
    int pages_written = 0;    ///< page files written with new bytes
    int pages_unchanged = 0;  ///< page files whose bytes were already the same
    int pages_failed = 0;     ///< page files that could not be written
    int messages = 0;         ///< messages reported
    bool stopped = false;     ///< a step stopped the run before its end
    bool cancelled = false;   ///< the run ended early on request
    bool refused = false;     ///< not started: another operation was running
    /// The final status line ("8 files written"); empty when the operation shows none.
    std::string status;
    /// The output directories of the last build, ending with the separator; empty when unset.
    std::string primary_dir, asp_dir, htm_dir;
    /// Files the operation wrote for the user to finish by hand (the site-map master, the
    /// picture sizer's "_alt.txt" and "_piclist.txt"), full paths.
    std::vector<std::string> to_edit;
    /// Every file the operation read from the site (page lists, templates, include files,
    /// "_group.txt"), as absolute paths: what a watcher polls.
    std::vector<std::string> inputs;
    /// The page files of the build, in the order they were written.
    std::vector<WrittenPage> pages;

    bool ok() const { return messages == 0 && !stopped && !cancelled && !refused; }
};

struct BuildOptions {
    /// Include the page list's "@@EOY" sections.
    bool new_year = false;
};

/// Where written pages are recorded for upload: each page's path replaces "@@" in the
/// command template, and the line is appended to the batch file once. Pages the build
/// created or changed are recorded; with the setting "ftp.record = all" every written page.
struct UploadRecord {
    bool enabled = false;
    std::string command_template;
    std::string batch_file;
};

/// The items of the Grab menu.
enum class GrabKind { kTitles, kRedirect, kAll, kTrimmed };

struct PictureOptions {
    /// Work in the "images" subdirectory of the site directory.
    bool images = false;
};

/// What a front end gives a session. The pointed-to objects must remain live while the
/// Session is in use.
struct SessionConfig {
    FileSystem* fs = nullptr;  ///< its current directory is the site directory
    Reporter* reporter = nullptr;
    const Clock* clock = nullptr;
    Settings settings;
    /// The program's configuration directory, ending with the separator.
    std::string config_dir;
    /// Report every macro error of a run, not only the first (the desktop program shows the
    /// first in a box and no cascade after it; the command line lists them all).
    bool every_error = false;
};

/// One program run's operations on the site directory, which is the file system's current
/// directory (a root the file system resolves relative names against, never the process's
/// directory). One operation runs at a time: while one runs (its reporter pumps events),
/// every other call is refused with a message.
class Session {
  public:
    explicit Session(SessionConfig config);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// The site directory, a full path ending with the separator.
    std::string site_dir() const;
    /// Makes `dir` (relative to the site directory, or absolute) the site directory; false,
    /// and nothing changed, when it is no directory or an operation runs.
    bool change_site_dir(const std::string& dir);

    const Settings& settings() const { return config_.settings; }
    const std::string& config_dir() const { return config_.config_dir; }
    void set_upload(UploadRecord record);

    /// "Do it!": every page of the page list through the template, the server and HTM
    /// passes, the lists; the single document first when "_singlehtml.txt" exists.
    Summary build(const BuildOptions& options = {});
    /// "Create single html": the whole site as "_singlehtml.txt".
    Summary single_document(const BuildOptions& options = {});
    /// The group batch: the home site and every directory of "_group.txt", "@@EOY" on.
    Summary group();
    /// "Assemble Site Map": "_sitemap-master.txt", named in to_edit when written.
    Summary site_map();
    /// The title grabber: "grabtitles.txt".
    Summary grab_titles(GrabKind kind);
    /// The picture sizer; to_edit names "_alt.txt" and "_piclist.txt" when they were written.
    Summary size_pictures(const PictureOptions& options);
    /// The file-name tools: "Fix names", "add _t.gif", "l/c dir", "Rename files".
    Summary fix_names();
    Summary add_thumbnail_marks();
    Summary lower_case_names();
    Summary rename_files(const std::string& find, const std::string& replace);

    /// The news item window's "Do It!": writes the item's text file and its page-list
    /// entries through `to_html` (the text converter, UTF-8 in and out); after a write the
    /// site directory is the item's site and to_edit names the files to open, in order.
    Summary news_item(NewsForm& form, const std::function<std::string(std::string_view)>& to_html);

    /// Opens a file in the editor the desktop program uses ("lom_editpad.txt" in the
    /// configuration directory, else the settings), started in the site directory; reports and
    /// returns false when it cannot be started.
    bool open_in_editor(const std::string& path);

  private:
    template <typename Work>
    Summary run(Work&& work);

    SessionConfig config_;
    std::unique_ptr<CountingReporter> counting_;
    std::unique_ptr<Build> build_;
};

/// The clock of a front end: SOURCE_DATE_EPOCH, when it holds a number, fixes the time (for
/// reproducible builds); otherwise the system clock.
std::unique_ptr<Clock> program_clock();

}  // namespace lom
