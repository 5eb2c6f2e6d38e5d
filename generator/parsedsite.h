// What a pass parsed of the site: the page-list lines, page records and bodies, the
// definitions, the template parts and the output directories.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/reporter.h"

namespace lom {

/// The largest count or position the macro language's 16-bit numbers hold: a longer line is
/// neither expanded nor scanned for block tags, and a page list of more lines is refused.
constexpr std::size_t kSixteenBitLimit = 32767;

/// A line of a site file as it was stored, with where it came from.
struct StoredLine {
    std::string text;
    Origin origin;
    /// Written as it stands, without the line expansion (a block that is finished markup).
    bool verbatim = false;
    /// A template line that comes out as it stands on every page (`template_line_is_plain`).
    bool plain = false;
};

/// A line of the page-list line array: a view of the file's bytes as they were read, or of
/// a text the reader made (a marked include line, a block), kept in ParsedSite::line_texts.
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

constexpr std::string_view kEndMarker = "@@ENDOFFILE@@";

/// Filled by the readers of a pass and read by the page writer and the line expansion.
/// Vectors are cleared, not freed, so that their capacity serves the next pass.
struct ParsedSite {
    /// The page-list line array, slot s at index s - 1.
    std::vector<PageLine> pagelist;
    /// The bytes the page-list lines view: the files read and the lines the reader made.
    std::deque<std::string> line_texts;
    /// Page records: row 0 and row page total + 1 are the start page, rows 1 to the page total
    /// the page entries.
    std::vector<PageRecord> records;
    /// Per row: set by "@NOINDEX", which keeps the page out of the in-page lists.
    std::vector<char> noindex;
    /// Page bodies, as ranges of the page-list line array: page k (0 = the head) is the
    /// body_size[k] lines from slot body_begin[k] on, the end marker after them.
    std::vector<std::uint32_t> body_begin, body_size;
    /// The seven user-string tables, slots 0 to 9 each.
    std::array<std::array<std::string, 10>, kTableCount> user_strings;
    /// The template's lines before and after its body marker, and how many slots each has.
    std::vector<StoredLine> template_top, template_bottom;
    int template_top_total = 0;
    int template_bottom_total = 0;
    /// The template file, when it was read whole and has lines but no body marker: the pages it
    /// frames get none of them. Empty otherwise.
    std::string template_without_marker;
    /// The language the template's html element declares, for pages of their own head block.
    std::string template_lang;
    /// Page entries counted so far while parsing, and their number once parsed.
    int page_count = 0;
    int page_total = 0;
    /// Output directories of "@DIR1 =", "@ASP =", "@HTM =" (ending with the separator);
    /// the flags say that the ASP and HTM passes are wanted.
    std::string primary_dir, asp_dir, htm_dir;
    bool asp_dir_set = false, htm_dir_set = false;
    /// "@HTMASP" and "@ASPHTM": "htm" in the first pass, "asp" in the others.
    std::string ext_word = "htm";
    /// "@ROOT =".
    std::string root_value;
    /// The last component of the site directory ("@THISDIR").
    std::string this_dir;
    /// Style text of the table blocks with a class of their own, for "_toc.txt".
    std::string style_text;
    /// Every file the run read, or will read in its pass, as normal absolute paths: no page
    /// may replace one of them.
    std::set<std::string> inputs;

    /// Slot s (1-based) of page k's body; the slot after its last line holds the end marker.
    const PageLine& body_slot(int page, int slot) const {
        static const PageLine kEndLine{kEndMarker, {}, false};
        const auto k = static_cast<std::size_t>(page);
        const auto s = static_cast<std::uint32_t>(slot);
        return s <= body_size[k] ? pagelist[body_begin[k] + s - 1] : kEndLine;
    }
    const PageRecord& record(int row) const { return records[static_cast<std::size_t>(row)]; }
};

}  // namespace lom
