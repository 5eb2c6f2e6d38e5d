// The shared run state of a build: one instance, owned by the build object, passed explicitly.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/reporter.h"
#include "blocks/block_state.h"
#include "expansion/macro_state.h"
#include "expansion/varplan.h"

namespace lom {

class Clock;
class FileSystem;
class Settings;

/// A line of a site file as it was stored, with where it came from.
struct StoredLine {
    std::string text;
    Origin origin;
    /// Written as it stands, without the line expansion (a block that is finished markup).
    bool verbatim = false;
};

/// A line of the page-list line array: a view of the file's bytes as they were read, or of
/// a text the reader made (a marked include line, a block), kept in RunState::line_texts.
struct PageLine {
    std::string_view text;
    Origin origin;
    /// Written as it stands, without the line expansion (a block that is finished markup).
    bool verbatim = false;
};

/// How a page is framed: by the template, by a head block of its own, not at all, or as a
/// page that sends its visitor on ("@REDIRECT" and "@REDIRECT2").
enum class PageStyle {
    kTemplate,
    kTemplateTop,
    kTemplateBottom,
    kNaked,
    kNoTemplate,
    kNoBodyTemplate,
    kTightNoTemplate,
    kTightPrint,
    kRedirect,
    kRedirect2,
};

inline bool is_redirect(PageStyle s) {
    return s == PageStyle::kRedirect || s == PageStyle::kRedirect2;
}

/// One row of the page record table.
struct PageRecord {
    std::string file, title, var1, var2, id, group, keywords, description;
    PageStyle style = PageStyle::kTemplate;
    /// Where a redirect page sends its visitor.
    std::string redirect_target;
};

/// The user-string tables, in the order of their definition markers.
enum UserTable { kAtAt = 0, kYesNo, kPercent, kSnippet, kPair, kGroup, kDollar, kTableCount };
constexpr std::array<std::string_view, kTableCount> kTableMarkers = {"@@", "??", "%%", "!!",
                                                                     "[[", "?!", "$$"};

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
};

constexpr std::string_view kEndMarker = "@@ENDOFFILE@@";

struct RunState {
    RunState() = default;
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    Env env;

    // Scalars.
    std::string line;  ///< the current line
    Origin origin;     ///< where the current line came from (for messages)
    int line_index = 0;
    int page_index = 0;
    int page_count = 0;
    int page_total = 0;
    int template_top_total = 0;
    int template_bottom_total = 0;
    int template_part = 0;
    bool single_page_mode = false;
    bool asp_dir_set = false, htm_dir_set = false;
    bool asp_pass = false, htm_pass = false;
    bool new_year = false;
    std::string primary_dir, asp_dir, htm_dir;
    std::string ext_word = "htm";
    std::string root_value;
    std::string this_dir;
    std::string input_file;
    std::string include_prefix;
    std::string output_path, output_stem, output_base, output_name;
    std::string page_title, quoted_title, title_keywords;
    bool warning_given = false;

    /// What the page writes of the run came to, over every pass; the pass's own failures
    /// are kept apart for its status line.
    int pages_written = 0, pages_unchanged = 0, pages_failed = 0, pass_failed = 0;
    /// A group batch's member being built (1-based) and their number; 0 outside a batch.
    int group_site = 0, group_sites = 0;
    /// Set when the front end asked the run to end; no further page or member is started.
    bool cancelled = false;
    /// Every file the run read, or will read in its pass, as normal absolute paths: no page
    /// may replace one of them.
    std::set<std::string> inputs;
    /// A file of the pass exists but could not be read: its pages are not written.
    bool input_unreadable = false;
    /// The current page is not written (its name was refused).
    bool page_refused = false;
    std::string style_text;  ///< collected style text of table blocks
    /// Set by a block handler whose generated line must reach the page without expansion;
    /// the page-list reader stores it with the line and clears it.
    bool line_verbatim = false;

    // Tables; vectors are cleared, not freed, so their capacity serves the next pass.
    std::vector<PageLine> pagelist;  ///< the page-list line array, slot s at index s - 1
    /// The bytes the page-list lines view: the files read and the lines the reader made.
    std::deque<std::string> line_texts;
    std::vector<PageRecord> records;  ///< rows 0 to page total + 1
    std::vector<char> noindex;        ///< per row
    /// Page bodies, as ranges of the page-list line array: page k (0 = the head) is the
    /// body_size[k] lines from slot body_begin[k] on, the end marker after them.
    std::vector<std::uint32_t> body_begin, body_size;
    std::array<std::array<std::string, 10>, kTableCount> user_strings;
    std::vector<StoredLine> template_top, template_bottom;

    /// Bytes of the page file being written; it reaches the disk when the page is closed.
    std::string page_out;
    bool page_open = false;

    /// A buffer that text replacements build into, so that a line costs no allocation.
    std::string scratch;

    MacroState macros;
    VarPlans var_plans;
    BlockState blocks;

    /// Interned file names for Origin.
    const std::string* intern_file(std::string_view name);

    /// Slot s (1-based) of page k's body; the slot after its last line holds the end marker.
    const PageLine& body_slot(int page, int slot) const {
        static const PageLine kEndLine{kEndMarker, {}, false};
        const auto k = static_cast<std::size_t>(page);
        const auto s = static_cast<std::uint32_t>(slot);
        return s <= body_size[k] ? pagelist[body_begin[k] + s - 1] : kEndLine;
    }
    const PageRecord& record(int row) const { return records[static_cast<std::size_t>(row)]; }

    /// Appends one written line (the text and CR LF) to the open page file.
    void write_line(std::string_view text) {
        page_out.append(text);
        page_out.append("\r\n");
    }

  private:
    std::deque<std::string> file_names_;
};

}  // namespace lom
