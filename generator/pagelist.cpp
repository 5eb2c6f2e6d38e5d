#include "generator/pagelist.h"

#include <any>
#include <cstdint>
#include <memory>

#include "base/filesystem.h"
#include "base/paths.h"
#include "base/text.h"
#include "blocks/blocks.h"
#include "generator/build.h"
#include "generator/inputs.h"
#include "generator/runstate.h"

namespace lom {

// The order matters: "<>" becomes a line break first, and only then does "~~" become a literal
// "<>". The other way round, the "<>" made from "~~" would turn into breaks as well. "a<>b~~c"
// gives a, a line break, then "b<>c".
std::string fixbreaks(std::string_view value) {
    std::string out(value);
    replace_all(out, "<>", kCrLf);
    replace_all(out, "~~", "<>");
    return out;
}

// Puts the user strings 1 to 9 in place of "@@1" to "@@9"; "@@0" stays as written. The digits go
// upward, so an "@@2" inside string 1 is still replaced, while an "@@1" inside string 2 is not.
// parsepagelist calls this as it meets a title, so a string defined further down comes too late
// for it.
std::string titlestrings(const ParsedSite& site, std::string_view title) {
    std::string out(title);
    if (out.find("@@") == std::string::npos) return out;
    char marker[] = "@@0";
    for (char n = '1'; n <= '9'; ++n) {
        marker[2] = n;
        replace_all(out, marker, site.user_strings[kAtAt][static_cast<std::size_t>(n - '0')]);
    }
    return out;
}

namespace {

bool is_skip_start(std::string_view line) { return starts_with_ci(line, "@@stop"); }
bool is_skip_end(std::string_view line) { return starts_with_ci(line, "@@start"); }
// The same marker opens and closes a new-year section, so the readers must keep track of which one
// they are at.
bool is_new_year(std::string_view line) { return starts_with_ci(line, "@@EOY"); }

/// Reads past a skip section; the current line is then the one after "@@start" (or the
/// "@@start" line itself when it is the file's last). False at the end of the file.
bool skip_past(LineReader& in, std::string_view& line) {
    while (in.next(line)) {
        if (is_skip_end(line)) {
            if (!in.at_end()) in.next(line);
            return true;
        }
    }
    return false;
}

/// The lines of the main file that the reader looks at, in order: comments and skip sections
/// left out, a new-year section kept or left out (it leaves an empty line where it stood).
class MainLines {
  public:
    enum Step { kLine, kEnd, kMissingStart };

    MainLines(std::string_view text, bool new_year) : in_(text), new_year_(new_year) {}

    /// The next line and the number it is reported at; kMissingStart at a skip section that
    /// runs to the end, numbered at its first line.
    Step next(std::string_view& line, int& number) {
        while (in_.next(line)) {
            number = in_.line_number();
            if (is_skip_start(line)) {
                if (!skip_past(in_, line)) return kMissingStart;
                number = in_.line_number();
            }
            if (is_new_year(line)) {
                if (!new_year_) {
                    while (in_.next(line) && !is_new_year(line)) {
                    }
                }
                line = {};
            }
            if (!line.empty() && line[0] == ';') continue;
            return kLine;
        }
        return kEnd;
    }
    /// Where a block's scanner reads on.
    LineReader& reader() { return in_; }

  private:
    LineReader in_;
    bool new_year_;
};

/// The mark of an include line of the main file ("ASP:", "HTM:", "DIR1:" before its "++"), which
/// its lines get; empty for any other line.
std::string_view include_mark(std::string_view line) {
    if (starts_with_ci(line, "ASP:++")) return "ASP:";
    if (starts_with_ci(line, "HTM:++")) return "HTM:";
    if (starts_with_ci(line, "DIR1:++")) return "DIR1:";
    return {};
}

/// A line of the main file that names an include, marked or not ("++").
bool names_include(std::string_view line) {
    return line.substr(include_mark(line).size()).compare(0, 2, "++") == 0;
}

/// The main file's lines as the reader keeps them, where none needs more than the file's own
/// bytes.
struct PreparedPageList {
    struct Line {
        std::uint32_t begin, size;
        int number;
    };
    /// The `begin` of a line the reader emptied, which is no view of the bytes.
    static constexpr std::uint32_t kEmptied = UINT32_MAX;
    std::vector<Line> lines;
    bool new_year = false;
};

// kStop means the whole page list is given up: readpagelist then clears the lines read so far.
enum class Read { kGoOn, kStop };

/// Reads one file's lines into the page-list line array. Lines are views of the file's
/// bytes; only a line the reader changes gets a text of its own.
class PageListReader {
  public:
    explicit PageListReader(RunState& st) : st_(st) {}

    Read read_main(const std::string& name, std::string_view text) {
        MainLines lines(text, st_.options.new_year);
        LineReader& in = lines.reader();
        const std::string* file = st_.intern_file(name);
        std::string_view line;
        int number = 0;
        for (;;) {
            const MainLines::Step step = lines.next(line, number);
            if (step == MainLines::kEnd) return Read::kGoOn;
            Origin origin{file, number};
            if (step == MainLines::kMissingStart) {
                showmsg_at(st_, origin, "Missing @@start");
                return Read::kStop;
            }
            const std::string_view mark = include_mark(line);
            line.remove_prefix(mark.size());
            if (line.compare(0, 2, "++") != 0) {
                if (!count_line(origin)) return Read::kStop;
                if (!contains(line, "<kq")) {
                    st_.site.pagelist.push_back({line, origin, false});
                    continue;
                }
                // The block scanner reads on through the file and leaves the block in the
                // current line.
                st_.pass.line.assign(line);
                st_.pass.line_verbatim = false;
                st_.pass.origin = origin;
                scanblocks(st_, in);
                st_.pass.origin = {};
                st_.site.pagelist.push_back(
                    {keep(std::move(st_.pass.line)), origin, st_.pass.line_verbatim});
                st_.pass.line_verbatim = false;
                continue;
            }
            std::string inc = native_path(line.substr(2));
            std::string bytes;
            switch (read_input(st_, inc, bytes, &origin)) {
                case InputRead::kRead:
                    break;
                case InputRead::kMissing:
                    showmsg_at(st_, origin,
                               "File " + echo(line.substr(2)) + " not found... aborting");
                    [[fallthrough]];
                case InputRead::kUnreadable:
                    return Read::kStop;
            }
            const std::string& kept = st_.site.line_texts.emplace_back(std::move(bytes));
            if (read_include(inc, kept, mark) == Read::kStop) return Read::kStop;
        }
        return Read::kGoOn;
    }

    /// The lines made of the main file's bytes ahead of time, as read_main keeps them.
    void take_prepared(const std::string& name, std::string_view text,
                       const PreparedPageList& prepared) {
        const std::string* file = st_.intern_file(name);
        for (const PreparedPageList::Line& l : prepared.lines) {
            const std::string_view line = l.begin == PreparedPageList::kEmptied
                                              ? std::string_view()
                                              : text.substr(l.begin, l.size);
            st_.site.pagelist.push_back({line, {file, l.number}, false});
        }
    }

  private:
    // Gives a changed or generated line a lasting home. Earlier views and references into
    // line_texts are in use while this adds to it, so the container must not move its elements
    // when it grows.
    std::string_view keep(std::string text) {
        return st_.site.line_texts.emplace_back(std::move(text));
    }

    /// skip_past, reported at `origin` when the section has no end.
    bool skip_section(LineReader& in, std::string_view& line, const Origin& origin) {
        if (skip_past(in, line)) return true;
        showmsg_at(st_, origin, "Missing @@start");
        return false;
    }

    // Call before each line is stored. An array that already holds kSixteenBitLimit lines is full,
    // so exactly that many are accepted.
    bool count_line(const Origin& origin) {
        if (st_.site.pagelist.size() >= kSixteenBitLimit) {
            showmsg_at(st_, origin,
                       "More than 32767 lines in the page list exceeds current program limit!");
            return false;
        }
        return true;
    }

    Read read_include(const std::string& name, std::string_view text, std::string_view mark) {
        LineReader in(text);
        const std::string* file = st_.intern_file(name);
        std::string_view line;
        while (in.next(line)) {
            Origin origin{file, in.line_number()};
            if (is_skip_start(line)) {
                if (!skip_section(in, line, origin)) return Read::kStop;
                origin.line = in.line_number();
            }
            if (is_new_year(line)) {
                if (st_.options.new_year) {
                    line = {};
                } else {
                    bool closed = false;
                    while (in.next(line)) {
                        if (is_new_year(line)) {
                            closed = true;
                            break;
                        }
                    }
                    // An unclosed section runs to the end of the file, and a closed one
                    // leaves nothing behind, also when its closing line is the file's last.
                    if (!closed || !in.next(line)) return Read::kGoOn;
                    origin.line = in.line_number();
                }
            }
            if (!line.empty() && line[0] == ';') continue;
            if (!count_line(origin)) return Read::kStop;
            std::string_view stored = line;
            if (contains(line, "<kq")) {
                if (contains(line, "<kqtab")) {
                    st_.pass.line.assign(line);
                    st_.pass.origin = origin;
                    kqtabtable2(st_, in);
                    st_.pass.origin = {};
                    stored = keep(std::string(mark) + st_.pass.line);
                    st_.site.pagelist.push_back({stored, origin, false});
                    continue;
                }
                showmsg_at(st_, origin, "You can't do <kq... stuff inside ++ files -- sorry!");
            }
            if (!mark.empty()) stored = keep(std::string(mark) + std::string(line));
            st_.site.pagelist.push_back({stored, origin, false});
        }
        return Read::kGoOn;
    }

    RunState& st_;
};

}  // namespace

Prepared prepare_pagelist(std::string_view bytes, bool new_year) {
    if (bytes.size() > UINT32_MAX) return {};
    // Shared, so that what is read ahead and not taken goes without a copy.
    auto prepared = std::make_shared<PreparedPageList>();
    prepared->new_year = new_year;
    MainLines lines(bytes, new_year);
    std::string_view line;
    int number = 0;
    for (;;) {
        switch (lines.next(line, number)) {
            case MainLines::kEnd:
                return std::shared_ptr<const PreparedPageList>(std::move(prepared));
            case MainLines::kMissingStart:
                return {};
            case MainLines::kLine:
                break;
        }
        if (names_include(line) || prepared->lines.size() >= kSixteenBitLimit ||
            contains(line, "<kq")) {
            return {};
        }
        const std::uint32_t begin = line.data() == nullptr
                                        ? PreparedPageList::kEmptied
                                        : static_cast<std::uint32_t>(line.data() - bytes.data());
        prepared->lines.push_back({begin, static_cast<std::uint32_t>(line.size()), number});
    }
}

bool readpagelist(RunState& st) {
    st.site.pagelist.clear();
    st.site.line_texts.clear();
    st.pass.input_file = "_html.txt";
    std::string bytes;
    Prepared prepared;
    switch (read_input(st, st.pass.input_file, bytes, nullptr, &prepared)) {
        case InputRead::kRead:
            break;
        case InputRead::kMissing:
            showmsg(st, "Oops! " + st.pass.input_file + " doesn't exist!");
            [[fallthrough]];
        case InputRead::kUnreadable:
            return false;
    }
    // Room for as many lines as a page list may hold, so that the array never moves the lines
    // read so far; the system gives memory only to the part that is filled.
    st.site.pagelist.reserve(kSixteenBitLimit);
    const std::string& text = st.site.line_texts.emplace_back(std::move(bytes));
    PageListReader reader(st);
    const auto* ahead = std::any_cast<std::shared_ptr<const PreparedPageList>>(&prepared);
    if (ahead != nullptr && (*ahead)->new_year == st.options.new_year) {
        reader.take_prepared(st.pass.input_file, text, **ahead);
        return true;
    }
    if (reader.read_main(st.pass.input_file, text) == Read::kStop) {
        st.site.pagelist.clear();
        return false;
    }
    return true;
}

namespace {

// One row of the directive table. The keyword is compared with the start of the line, ignoring
// letter case, and kind selects what apply_directives does with the value.
struct Directive {
    std::string_view keyword;
    enum Kind {
        kRoot,
        kTitle,
        kNoindex,
        kStyle,
        kKeywords,
        kDescription,
        kId,
        kGroup,
        kRedirect2,
        kRedirect,
        kCross,
        kVar1,
        kVar2
    } kind;
    PageStyle style;  ///< for kStyle
    /// 1-based position of the value: the keyword and one separator character are skipped,
    /// except where the keyword itself ends with its blank.
    std::size_t value_pos() const {
        // "@TITLE =" has 8 characters, so the value starts at 10, the H of "@TITLE = Home".
        // "@KEYWORDS = " has 12 with its blank, so its value starts at 13.
        return keyword.back() == ' ' ? keyword.size() + 1 : keyword.size() + 2;
    }
};

// Tested top to bottom; the first match wins, so "@REDIRECT2" must stand before "@REDIRECT".
constexpr Directive kDirectives[] = {
    {"@ROOT =", Directive::kRoot, PageStyle::kTemplate},
    {"@TITLE =", Directive::kTitle, PageStyle::kTemplate},
    {"@NOINDEX", Directive::kNoindex, PageStyle::kTemplate},
    {"@TIGHTNOTEMPLATE", Directive::kStyle, PageStyle::kTightNoTemplate},
    {"@KEYWORDS = ", Directive::kKeywords, PageStyle::kTemplate},
    {"@DESCRIPTION = ", Directive::kDescription, PageStyle::kTemplate},
    {"@TIGHTPRINT", Directive::kStyle, PageStyle::kTightPrint},
    {"@NOTEMPLATE", Directive::kStyle, PageStyle::kNoTemplate},
    {"@NOBODYTEMPLATE", Directive::kStyle, PageStyle::kNoBodyTemplate},
    {"@NAKED", Directive::kStyle, PageStyle::kNaked},
    {"@ID =", Directive::kId, PageStyle::kTemplate},
    {"@GROUP =", Directive::kGroup, PageStyle::kTemplate},
    {"@TEMPLATETOP", Directive::kStyle, PageStyle::kTemplateTop},
    {"@TEMPLATEBOTTOM", Directive::kStyle, PageStyle::kTemplateBottom},
    {"@REDIRECT2", Directive::kRedirect2, PageStyle::kTemplate},
    {"@REDIRECT", Directive::kRedirect, PageStyle::kTemplate},
    {"@CROSS =", Directive::kCross, PageStyle::kTemplate},
    {"@VAR1 =", Directive::kVar1, PageStyle::kTemplate},
    {"@VAR2 =", Directive::kVar2, PageStyle::kTemplate},
};

// Looks at the end of the whole line, with letter case. "@FILE = b.txt" keeps its name; "@FILE =
// a" makes parsepagelist add the extension of the pass.
bool parser_known_extension(std::string_view line) {
    for (std::string_view ext : {".asp", ".html", ".htm", ".ram", ".asf", ".xml", ".txt"}) {
        if (line.ends_with(ext)) return true;
    }
    return false;
}

/// Applies the directive table to a line; the value is the text after the keyword and one
/// separator character. True when the line is to be emptied.
bool apply_directives(RunState& st, std::string_view line, PageRecord& row, std::size_t row_index) {
    if (line.empty() || line[0] != '@') return false;
    for (const Directive& d : kDirectives) {
        if (!starts_with_ci(line, d.keyword)) continue;
        // For a bare "@NOINDEX", 8 characters long, the position is 10, so from_pos has to accept
        // one past the end. The value is not trimmed.
        std::string value(from_pos(line, d.value_pos()));
        bool empties = true;
        switch (d.kind) {
            case Directive::kRoot:
                st.site.root_value = value;
                // @ROOT and @TITLE lines stay in the array with their text; the other directives
                // of the table are emptied after use.
                empties = false;
                break;
            case Directive::kTitle:
                row.title = titlestrings(st.site, value);
                empties = false;
                break;
            case Directive::kNoindex:
                // The flag lives in an array beside the records, not in the row, so row_index must
                // be the index of row.
                st.site.noindex[row_index] = 1;
                break;
            case Directive::kStyle:
                row.style = d.style;
                break;
            case Directive::kKeywords:
                row.keywords = value;
                break;
            case Directive::kDescription:
                row.description = value;
                break;
            case Directive::kId:
                row.id = value;
                break;
            case Directive::kGroup:
                row.group = value;
                break;
            case Directive::kRedirect2:
                // Style and redirect share one field, so the last such directive of a page
                // decides. The same holds for @TITLE and @CROSS, but @CROSS stores its value
                // without replacing "@@" strings.
                row.style = PageStyle::kRedirect2;
                row.redirect_target = value;
                break;
            case Directive::kRedirect:
                row.style = PageStyle::kRedirect;
                row.redirect_target = value;
                break;
            case Directive::kCross:
                row.title = value;
                break;
            case Directive::kVar1:
                row.var1 = fixbreaks(value);
                break;
            case Directive::kVar2:
                row.var2 = fixbreaks(value);
                break;
        }
        return empties;
    }
    return false;
}

/// "@DIR1 =", "@ASP =", "@HTM =": false when parsing must stop.
bool set_directory(RunState& st, std::string_view line, const Origin& origin, std::size_t value_pos,
                   bool create, std::string& dir, bool* flag) {
    // dir is assigned before the checks, so after a false return it holds the refused path.
    dir = with_trailing_sep(native_path(trim(from_pos(line, value_pos))));
    FileSystem& fs = *st.env.fs;
    // An empty value would name the root directory; it is no output directory.
    bool ok = !trim(from_pos(line, value_pos)).empty();
    // @ASP and @HTM pass create and get a missing directory made, then checked once more; @DIR1
    // must name one that exists.
    if (ok && !fs.is_dir(dir)) ok = create && fs.make_dir(dir) && fs.is_dir(dir);
    if (!ok) {
        showmsg_at(st, origin, "Illegal path: " + (dir.empty() ? std::string(1, kSep) : dir));
        return false;
    }
    if (flag != nullptr) *flag = true;
    return true;
}

}  // namespace

bool parsepagelist(RunState& st) {
    st.page.index = 0;
    st.site.page_count = 0;
    st.site.page_total = 0;
    st.pass.line_index = 0;
    const std::string_view ext = st.pass.asp_pass ? ".asp" : ".htm";

    st.site.records.clear();
    // The start page twice and every page entry: the rows never move.
    st.site.records.reserve(kMaxPages + 2);
    st.site.records.emplace_back();
    st.site.noindex.assign(1, 0);
    st.site.body_begin.assign(1, 0);
    st.site.body_size.assign(1, 0);

    // The lines stay where they are: a page body is a range of the array, and a directive's
    // line is emptied in place.
    for (std::size_t i = 0; i < st.site.pagelist.size(); ++i) {
        PageLine& stored = st.site.pagelist[i];
        const std::string_view line = stored.text;
        const Origin origin = stored.origin;
        ++st.pass.line_index;

        // Finished markup of a block is no definition, directive or page entry.
        bool definition = stored.verbatim;
        if (!definition && line.size() >= 5 && line[4] == '=') {
            for (std::size_t t = 0; t < kTableCount; ++t) {
                if (line.compare(0, 2, kTableMarkers[t]) != 0) continue;
                std::size_t slot =
                    (line[2] >= '0' && line[2] <= '9') ? std::size_t(line[2] - '0') : 0;
                st.site.user_strings[t][slot] = fixbreaks(from_pos(line, 7));
                definition = true;
                break;
            }
        }
        if (!definition && !line.empty() && line[0] == '@') {
            if (starts_with_ci(line, "@DIR1 =")) {
                if (!set_directory(st, line, origin, 9, false, st.site.primary_dir, nullptr))
                    return false;
            } else if (starts_with_ci(line, "@ASP =")) {
                if (!set_directory(st, line, origin, 8, true, st.site.asp_dir,
                                   &st.site.asp_dir_set)) {
                    return false;
                }
            } else if (starts_with_ci(line, "@HTM =")) {
                if (!set_directory(st, line, origin, 8, true, st.site.htm_dir,
                                   &st.site.htm_dir_set)) {
                    return false;
                }
            } else if (starts_with_ci(line, "@FILE =")) {
                if (st.site.page_count >= kMaxPages) {
                    showmsg_at(st, origin, "More than 999 pages exceeds current program limit!");
                    return false;
                }
                ++st.site.page_count;
                PageRecord row;
                row.file = std::string(trim(from_pos(line, 9)));
                if (!parser_known_extension(line)) row.file += ext;
                st.site.records.push_back(std::move(row));
                st.site.noindex.push_back(0);
                st.site.body_size.back() = static_cast<std::uint32_t>(st.pass.line_index - 1);
                st.site.body_begin.push_back(static_cast<std::uint32_t>(i));
                st.site.body_size.push_back(0);
                ++st.page.index;
                st.pass.line_index = 1;
            }
        }
        if (!stored.verbatim &&
            apply_directives(st, line, st.site.records.back(), st.site.records.size() - 1)) {
            stored.text = {};
        }

        if (st.pass.line_index >= kMaxBodySlots) {
            showmsg_at(st, origin,
                       "More than 5000 lines on a single output file exceeds current program "
                       "limit!");
            return false;
        }
    }

    st.site.body_size.back() = static_cast<std::uint32_t>(st.pass.line_index);
    ++st.pass.line_index;
    st.site.page_total = st.page.index;

    FileSystem& fs = *st.env.fs;
    std::string start = fs.is_file("index.html")  ? "index.html"
                        : fs.is_file("index.asp") ? "index.asp"
                                                  : "index.htm";
    PageRecord end_row;
    end_row.file = start;
    end_row.title = "Return to Start";
    st.site.records.push_back(std::move(end_row));
    st.site.noindex.push_back(0);
    st.site.records[0].file = start;
    st.site.records[0].title = "Return to Start";
    return true;
}

}  // namespace lom
