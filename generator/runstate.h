// The run state of a build: one instance, owned by the build object, passed explicitly to the
// steps that run a whole pass; it holds the named parts that leaf functions take on their own.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>

#include "base/clock.h"
#include "base/reporter.h"
#include "blocks/block_state.h"
#include "expansion/macro_state.h"
#include "expansion/varplan.h"
#include "generator/parsedsite.h"

namespace lom {

class Clock;
class FileSystem;
class PageQueue;
class Settings;

/// What the front end supplies to a build and that outlives it.
struct Env {
    FileSystem* fs = nullptr;
    Reporter* reporter = nullptr;
    const Settings* settings = nullptr;
    /// The program's configuration directory, ending with "/".
    std::string config_dir;
    /// The time of "@DATETIME"; the today and year texts are taken from it at program start.
    const Clock* clock = nullptr;
    std::string today, year;
    /// When set, each written page is recorded for upload with this command template.
    bool ftp_match = false;
    std::string ftp_template;
    /// Path of the FTP batch file.
    std::string ftp_batch;
    /// Record every written page, also one whose bytes were already the same; otherwise only
    /// the pages the build created or changed.
    bool ftp_record_all = false;
    /// Report every macro error, not only the first of a run: the command line shows no
    /// boxes, so a cascade of them costs nothing there.
    bool every_error = false;
};

/// The page being written, named and titled by `pagetop`. The fields keep their values after
/// the page, as the single-page document, which has no page top, reads them.
struct CurrentPage {
    /// The page's row of the page records (1 to the page total while pages are written).
    int index = 0;
    /// The page file's path, that path up to its first "." ("@FILE"), the last component of
    /// that ("@THISSTRIP"), and the name as the page entry gives it with its extension.
    std::string output_path, output_stem, output_base, output_name;
    /// The title line's text with the "@@" strings put in ("@TITLE"), and that title without
    /// tags and quoted ("@STRIPTITLE").
    std::string title, quoted_title;
    /// The page is not written (its name was refused, or a "!++" file could not be read).
    bool refused = false;

    /// The title's words as a keyword list ("@KEYWORDS"), made when a line first asks for
    /// them: most pages never do, and the list costs more than the rest of the page top.
    const std::string& title_keywords() const;
    /// Called with each new title.
    void forget_title_keywords() { keywords_made_ = false; }

  private:
    mutable std::string keywords_;
    mutable bool keywords_made_ = false;
};

/// The work of one pass: which pass it is, where its readers and writer stand, and the
/// buffers they reuse from line to line.
struct PassState {
    /// The ASP pass or the HTM pass is running (neither in the first pass).
    bool asp_pass = false, htm_pass = false;
    /// The line a reader or a block handler works on.
    std::string line;
    /// Where that line came from, for messages.
    Origin origin;
    /// Set by a block handler whose generated line must reach the page without expansion;
    /// the page-list reader stores it with the line and clears it.
    bool line_verbatim = false;
    /// The slot the reader or the writer stands at in its table or page body.
    int line_index = 0;
    /// 0 while the template reader fills the top, 1 after the body marker.
    int template_part = 0;
    /// The file being read ("_html.txt", "_template.txt" or the template's shared file).
    std::string input_file;
    /// "ASP:", "HTM:" or "DIR1:" of a template include line, put before each of its lines.
    std::string include_prefix;
    /// A file of the pass exists but could not be read: its pages are not written.
    bool input_unreadable = false;
    /// Pages of this pass that could not be written, and pages written to a file that an
    /// earlier page of the pass had written, for its status line.
    int pages_failed = 0;
    int pages_repeated = 0;
    /// Bytes of the page file being written; it reaches the disk when the page is closed.
    std::string page_out;
    /// The template bottom of the page being closed, made before it joins page_out.
    std::string bottom_out;
    bool page_open = false;
    /// The directory of the pass's pages as it was listed before its first page, and the
    /// names in it since, so that a new page need not look for old bytes first.
    std::string listed_dir;
    bool listed = false;
    std::unordered_set<std::string> listed_names;
    /// Takes the finished pages to the disk on threads of their own; null while pages are
    /// written in line.
    PageQueue* writer = nullptr;
    /// Written pages are being counted, reported and recorded, in page order.
    bool taking_in = false;

    /// Appends one written line (the text and CR LF) to the open page file.
    void write_line(std::string_view text) {
        page_out.append(text);
        page_out.append("\r\n");
    }
};

/// What the page writes of the run came to, over every pass, and where a batch stands.
struct RunTotals {
    int pages_written = 0, pages_unchanged = 0, pages_failed = 0;
    /// Every page file written or found up to date, with the "@FILE =" line of its entry.
    std::vector<std::pair<std::string, Origin>> pages;
    /// A group batch's member being built (1-based) and their number; 0 outside a batch.
    int group_site = 0, group_sites = 0;
    /// Set when the front end asked the run to end; no further page or member is started.
    bool cancelled = false;
    /// The lines of the FTP batch file, read once a run, so that a page is listed once.
    std::set<std::string> ftp_lines;
    bool ftp_lines_read = false;
};

/// What a build has told about its pages and its template, so that the passes after the one
/// that found it do not tell it again; cleared by each build.
struct BuildNotices {
    enum Kind { kSameFile, kNoName };
    std::set<std::tuple<Kind, const std::string*, int>> pages;
    bool template_told = false;
};

/// How the caller wants the next build run; set around the call.
struct RunOptions {
    /// Write "_singlehtml.txt" instead of the pages.
    bool single_page_mode = false;
    /// Keep the new-year sections ("@@EOY") of the page list.
    bool new_year = false;
};

struct RunState {
    RunState() = default;
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    Env env;
    RunOptions options;
    ParsedSite site;
    CurrentPage page;
    PassState pass;
    RunTotals totals;
    BuildNotices notices;

    MacroState macros;
    VarPlans var_plans;
    BlockState blocks;

    /// The page writer's threads, kept from pass to pass and from site to site of a group
    /// batch, so that each pass does not start and end threads of its own; they hold no page
    /// between passes. The page writer makes them.
    std::shared_ptr<PageQueue> writers;

    /// Interned file names for Origin; they live as long as the run state.
    const std::string* intern_file(std::string_view name);

  private:
    std::deque<std::string> file_names_;
};

}  // namespace lom
