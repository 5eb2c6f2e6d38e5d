#include "expansion/expandline.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/clock.h"
#include "base/text.h"
#include "expansion/linecontext.h"
#include "expansion/macros.h"
#include "expansion/serverscript.h"

namespace lom {

void reportonce(LineContext& cx, std::string_view text) {
    if (cx.macros.warning_given && !cx.env.every_error) return;
    cx.macros.warning_given = true;
    cx.env.reporter->message(&cx.origin, text);
}

void replacevar(std::string& line, std::string_view name, std::string_view value) {
    replace_all_ci(line, name, value);
}

std::string filestem(std::string_view name) {
    std::size_t p = name.rfind('/');
    if (p != std::string_view::npos) name.remove_prefix(p + 1);
    p = name.rfind('\\');
    if (p != std::string_view::npos) name.remove_prefix(p + 1);
    return std::string(name.substr(0, name.find('.')));
}

std::string stripdots(std::string_view name) {
    return std::string(name.compare(0, 2, "..") == 0 ? from_pos(name, 4) : name);
}

std::string sitepath(std::string_view name) {
    if (name.compare(0, 5, "index") == 0) return {};
    std::string out = "/";
    out += name;
    return out;
}

std::string quotetitle(std::string_view title) {
    std::string s(title);
    replace_all(s, "\"", "&quot;");
    return s;
}

std::string spaceencode(std::string_view text) {
    std::string s(text);
    replace_all(s, " ", "%20");
    return s;
}

namespace {

enum class Var {
    kVar1,
    kVar2,
    kPf,
    kTitle,
    kRoot,
    kQtitle,
    kStriptitle,
    kKeywords,
    kFile,
    kPrevtitle,
    kNexttitle,
    kPrevno,
    kNextno,
    kThistitle,
    kThisstrip,
    kThisdir,
    kPrev,
    kThis,
    kSitethis,
    kNext,
    kHtmasp,
    kAsphtm,
    kToday,
    kDatetime,
    kYear,
    kXofyXm,
    kXofyYm,
    kXofyX,
    kXofyY,
    kFont,
    kStyle,
    kPrintclose,
    kVfont
};

struct VarRow {
    std::string_view name;
    Var var;
    /// pair_hash of the two characters after the "@" (unused for "<style>").
    unsigned hash = 0;
};

// Longer names stand before the shorter names they begin with ("@PREVTITLE" before "@PREV",
// "@XOFY_X-" before "@XOFY_X"), since each row replaces plain text without regard to case.
constexpr VarRow kVariableNames[] = {
    {"@VAR1", Var::kVar1},
    {"@VAR2", Var::kVar2},
    {"@PF", Var::kPf},
    {"@TITLE", Var::kTitle},
    {"@ROOT", Var::kRoot},
    {"@QTITLE", Var::kQtitle},
    {"@STRIPTITLE", Var::kStriptitle},
    {"@KEYWORDS", Var::kKeywords},
    {"@FILE", Var::kFile},
    {"@PREVTITLE", Var::kPrevtitle},
    {"@NEXTTITLE", Var::kNexttitle},
    {"@PREVNO", Var::kPrevno},
    {"@NEXTNO", Var::kNextno},
    {"@THISTITLE", Var::kThistitle},
    {"@THISSTRIP", Var::kThisstrip},
    {"@THISDIR", Var::kThisdir},
    {"@PREV", Var::kPrev},
    {"@THIS", Var::kThis},
    {"@SITETHIS", Var::kSitethis},
    {"@NEXT", Var::kNext},
    {"@HTMASP", Var::kHtmasp},
    {"@ASPHTM", Var::kAsphtm},
    {"@TODAY", Var::kToday},
    {"@DATETIME", Var::kDatetime},
    {"@YEAR", Var::kYear},
    {"@XOFY_X-", Var::kXofyXm},
    {"@XOFY_Y-", Var::kXofyYm},
    {"@XOFY_X", Var::kXofyX},
    {"@XOFY_Y", Var::kXofyY},
    {"@font", Var::kFont},
    {"<style>", Var::kStyle},
    {"@printclose", Var::kPrintclose},
    {"@vfont", Var::kVfont},
};

// What a line holds of the characters and pairs that the macro families start with.
enum : unsigned {
    kMarkBangBang = 1u << 0,          // "!!"
    kMarkDollarDollar = 1u << 1,      // "$$"
    kMarkQuestionBang = 1u << 2,      // "?!"
    kMarkQuestionQuestion = 1u << 3,  // "??"
    kMarkAtAt = 1u << 4,              // "@@"
    kMarkPercentPercent = 1u << 5,    // "%%"
    kMarkAt = 1u << 6,                // "@"
    kMarkStyle = 1u << 7,             // "<s" or "<S", which "<style>" begins with
    kMarkBrace = 1u << 8,             // "{" or "}"
};

/// The marks of the character at `i`, one of those a marker can start with.
void mark_at(std::string_view line, std::size_t i, unsigned& m) {
    const char prev = i > 0 ? line[i - 1] : '\0';
    switch (line[i]) {
        case '!':
            if (prev == '!') m |= kMarkBangBang;
            if (prev == '?') m |= kMarkQuestionBang;
            break;
        case '$':
            if (prev == '$') m |= kMarkDollarDollar;
            break;
        case '?':
            if (prev == '?') m |= kMarkQuestionQuestion;
            break;
        case '@':
            m |= prev == '@' ? kMarkAt | kMarkAtAt : kMarkAt;
            break;
        case '%':
            if (prev == '%') m |= kMarkPercentPercent;
            break;
        case '<':
            if (i + 1 < line.size() && (line[i + 1] == 's' || line[i + 1] == 'S')) m |= kMarkStyle;
            break;
        case '{':
        case '}':
            m |= kMarkBrace;
            break;
        default:
            break;
    }
}

constexpr std::string_view kMarkStarts = "!$?@%<{}";

constexpr std::array<bool, 256> mark_start_table() {
    std::array<bool, 256> t{};
    for (char c : kMarkStarts) t[static_cast<unsigned char>(c)] = true;
    return t;
}

constexpr std::array<bool, 256> kIsMarkStart = mark_start_table();

/// Which of the markers of the macro families the line holds. Every line of every page is
/// scanned, most of them holding none: sixteen characters are looked at in one step.
unsigned line_marks(std::string_view line) {
    unsigned m = 0;
#ifdef __SSE2__
    // Every tag of a line of HTML starts with "<": that character is looked at apart, with the
    // one after it, so that only the rare "<s" costs a step of its own.
    constexpr std::string_view kOtherStarts = "!$?@%{}";
    // A plain array: std::array would drop the vector type's alignment attribute.
    __m128i starts[kOtherStarts.size()];
    for (std::size_t k = 0; k < kOtherStarts.size(); ++k) {
        starts[k] = _mm_set1_epi8(kOtherStarts[k]);
    }
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i lower_s = _mm_set1_epi8('s');
    const __m128i to_lower = _mm_set1_epi8(0x20);
    // Sixteen characters at `at`, and the sixteen after the first of them.
    auto scan = [&](const char* at, std::size_t offset) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i style = _mm_and_si128(_mm_cmpeq_epi8(chunk, lt),
                                            _mm_cmpeq_epi8(_mm_or_si128(next, to_lower), lower_s));
        if (_mm_movemask_epi8(style) != 0) m |= kMarkStyle;
        __m128i hits = _mm_cmpeq_epi8(chunk, starts[0]);
        for (std::size_t k = 1; k < kOtherStarts.size(); ++k) {
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, starts[k]));
        }
        for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(hits)); bits != 0;
             bits &= bits - 1) {
            mark_at(line, offset + static_cast<std::size_t>(std::countr_zero(bits)), m);
        }
    };
    const std::size_t n = line.size();
    std::size_t i = 0;
    for (; i + 17 <= n; i += 16) scan(line.data() + i, i);
    if (i < n) {
        // The rest, no more than sixteen characters, padded with NULs, which start no marker
        // and are no "s".
        char rest[32] = {};
        std::memcpy(rest, line.data() + i, n - i);
        scan(rest, i);
    }
#else
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (kIsMarkStart[static_cast<unsigned char>(line[i])]) mark_at(line, i, m);
    }
#endif
    return m;
}

/// A hash of the two characters after an "@", upper-cased, for the filter below.
constexpr unsigned pair_hash(char a, char b) {
    return (static_cast<unsigned>(static_cast<unsigned char>(ascii_upper(a))) * 31u +
            static_cast<unsigned char>(ascii_upper(b))) &
           255u;
}

constexpr std::array<VarRow, std::size(kVariableNames)> with_hashes() {
    std::array<VarRow, std::size(kVariableNames)> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = kVariableNames[i];
        rows[i].hash = pair_hash(rows[i].name[1], rows[i].name[2]);
    }
    return rows;
}

constexpr std::string_view kPrintCloseBar =
    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td align=\"right\"><font "
    "face=\"verdana\" size=\"1\"><a href=\"javascript:this.print()\">PRINT</a> | <a "
    "href=\"javascript:this.close()\">CLOSE</a></font></td></tr></table>";

/// The value of a row: a view of the context where the value is stored there, else of
/// `buf`, which it is made in.
std::string_view value_view(const LineContext& cx, Var var, std::string& buf) {
    const int pi = cx.page.index;
    const PageRecord& cur = cx.record();
    switch (var) {
        case Var::kVar1:
            return cur.var1;
        case Var::kVar2:
            return cur.var2;
        case Var::kPf:
            buf = "?d=" + cx.site.this_dir + "&f=" + cur.file + "&t=" + spaceencode(cx.page.title);
            return buf;
        case Var::kTitle:
            return cx.page.title;
        case Var::kRoot:
            return cx.site.root_value;
        case Var::kQtitle:
            return buf = quotetitle(cx.page.title);
        case Var::kStriptitle:
            return cx.page.quoted_title;
        case Var::kKeywords:
            return cx.page.title_keywords();
        case Var::kFile:
            return cx.page.output_stem;
        case Var::kPrevtitle:
            return cx.prev().title;
        case Var::kNexttitle:
            return cx.next().title;
        case Var::kPrevno:
            return buf = filestem(cx.prev().file);
        case Var::kNextno:
            return buf = filestem(cx.next().file);
        case Var::kThistitle:
            return cur.title;
        case Var::kThisstrip:
            return cx.page.output_base;
        case Var::kThisdir:
            return cx.site.this_dir;
        case Var::kPrev:
            return buf = stripdots(cx.prev().file);
        case Var::kThis:
            return cur.file;
        case Var::kSitethis:
            return buf = sitepath(cur.file);
        case Var::kNext:
            return buf = stripdots(cx.next().file);
        case Var::kHtmasp:
        case Var::kAsphtm:
            return cx.site.ext_word;
        case Var::kToday:
            return cx.env.today;
        case Var::kDatetime:
            return buf = datetime_text(cx.env.clock->now());
        case Var::kYear:
            return cx.env.year;
        case Var::kXofyXm:
            return buf = std::to_string(pi - 1);
        case Var::kXofyYm:
            return buf = std::to_string(cx.site.page_count - 1);
        case Var::kXofyX:
            return buf = std::to_string(pi);
        case Var::kXofyY:
            return buf = std::to_string(cx.site.page_count);
        case Var::kFont:
            return "<font face=\"geneva,arial,helvetica,helv\" size=\"2\">";
        case Var::kStyle:
            return "<style type=\"text/css\">";
        case Var::kPrintclose:
            return kPrintCloseBar;
        case Var::kVfont:
            return "<font face=\"verdana,geneva,arial,helvetica,helv\" size=\"1\">";
    }
    return {};
}

std::string value_of(const LineContext& cx, Var var) {
    std::string buf;
    return std::string(value_view(cx, var, buf));
}

/// Which pairs of characters follow an "@" in the line: a row can only match where its own
/// two do, so most rows cost no scan of the line. A hash collision only costs one search.
class AtPairs {
  public:
    explicit AtPairs(std::string_view line) { fill(line); }
    void fill(std::string_view line) {
        bits_ = {};
        any_ = false;
        for (std::size_t p = line.find('@'); p != std::string_view::npos;
             p = line.find('@', p + 1)) {
            char a = p + 1 < line.size() ? line[p + 1] : '\0';
            char b = p + 2 < line.size() ? line[p + 2] : '\0';
            unsigned h = pair_hash(a, b);
            bits_[h >> 6] |= std::uint64_t{1} << (h & 63);
            any_ = true;
        }
    }
    bool may_match(unsigned hash) const { return (bits_[hash >> 6] >> (hash & 63)) & 1; }
    bool empty() const { return !any_; }

  private:
    std::array<std::uint64_t, 4> bits_{};
    bool any_ = false;
};

constexpr auto kVariables = with_hashes();
static_assert(kVariables[static_cast<std::size_t>(Var::kStyle)].name == "<style>",
              "the rows stand in the order of Var");

/// The longest name of the variable table.
constexpr std::size_t kLongestName = 11;
/// How many template line plans a build keeps at the most.
constexpr std::size_t kMaxKeptPlans = 4096;

/// For each upper-cased second character, the rows whose name has it, in table order.
struct RowsByLetter {
    std::array<std::array<unsigned char, 8>, 128> rows{};
    std::array<unsigned char, 128> count{};
};

constexpr RowsByLetter rows_by_letter() {
    RowsByLetter t{};
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
        if (kVariables[i].name[0] != '@') continue;
        const auto c = static_cast<unsigned char>(ascii_upper(kVariables[i].name[1]));
        t.rows[c][t.count[c]++] = static_cast<unsigned char>(i);
    }
    return t;
}

constexpr RowsByLetter kRowsByLetter = rows_by_letter();

/// The first row of the table whose "@" name stands at `p`, or null.
const VarRow* row_at(std::string_view line, std::size_t p) {
    if (p + 1 >= line.size()) return nullptr;
    const auto c = static_cast<unsigned char>(ascii_upper(line[p + 1]));
    if (c >= 128) return nullptr;
    const std::string_view rest = line.substr(p);
    for (unsigned i = 0; i < kRowsByLetter.count[c]; ++i) {
        const VarRow& row = kVariables[kRowsByLetter.rows[c][i]];
        if (starts_with_ci(rest, row.name)) return &row;
    }
    return nullptr;
}

bool has_marker(std::string_view text) {
    // Values are short; find_first_of would call memchr for every character.
    for (char c : text) {
        if (c == '@' || c == '<') return true;
    }
    return false;
}

/// True when the text is the beginning of a name of the table (but not a whole one).
bool begins_a_name(std::string_view text) {
    if (text.size() >= kLongestName) return false;
    for (const VarRow& row : kVariables) {
        if (row.name.size() > text.size() && starts_with_ci(row.name, text)) return true;
    }
    return false;
}

/// True when text just before `p`, from a "@" or "<" that no replacement took, begins a name
/// that a value put in at `p` could complete.
bool name_begins_before(std::string_view line, std::size_t from, std::size_t p) {
    const std::size_t lo = p - from < kLongestName ? from : p - kLongestName + 1;
    for (std::size_t q = p; q-- > lo;) {
        if (line[q] == '@' || line[q] == '<') return begins_a_name(line.substr(q, p - q));
    }
    return false;
}

/// Cuts a line into text and the names of the table. Row by row, each row replaces all of its
/// names before the next row looks, so a value can bring in names for the later rows, and a
/// name can be made of text before a value and the value itself. Where neither can happen,
/// every name is replaced by its first row in table order; the plan says where those are,
/// and whether text before a value begins a name (then the line is done row by row).
void make_plan(std::string_view line, VarPlan& plan) {
    plan.pieces.clear();
    plan.walkable = true;
    plan.any = false;
    const VarRow& style = kVariables[static_cast<std::size_t>(Var::kStyle)];
    std::size_t done = 0;
    std::size_t next_at = line.find('@');
    std::size_t next_style = find_ci(line, style.name);
    while (next_at != std::string::npos || next_style != std::string::npos) {
        const std::size_t p = std::min(next_at, next_style);
        const VarRow* row = p == next_style ? &style : row_at(line, p);
        std::size_t resume = p + 1;
        if (row != nullptr) {
            if (name_begins_before(line, done, p)) {
                plan.walkable = false;
                return;
            }
            plan.pieces.push_back({static_cast<std::uint32_t>(done), static_cast<std::uint32_t>(p),
                                   static_cast<int>(row - kVariables.data())});
            done = resume = p + row->name.size();
            plan.any = true;
        }
        if (next_at < resume) next_at = line.find('@', resume);
        if (next_style < resume) next_style = find_ci(line, style.name, resume);
    }
    plan.pieces.push_back(
        {static_cast<std::uint32_t>(done), static_cast<std::uint32_t>(line.size()), -1});
}

enum class OnePass { kNothing, kReplaced, kUndecided };

/// Puts the values in along the plan; undecided when a value holds an "@" or a "<", which
/// the later rows would look at.
OnePass apply_plan(std::string& line, LineContext& cx, const VarPlan& plan) {
    if (!plan.walkable) return OnePass::kUndecided;
    if (!plan.any) return OnePass::kNothing;
    std::string& out = cx.macros.scratch;
    out.clear();
    std::string buf;
    for (const VarPiece& piece : plan.pieces) {
        out.append(line, piece.begin, piece.end - piece.begin);
        if (piece.row < 0) continue;
        const std::string_view value =
            value_view(cx, kVariables[static_cast<std::size_t>(piece.row)].var, buf);
        if (has_marker(value)) return OnePass::kUndecided;
        out.append(value);
    }
    line.swap(out);
    return OnePass::kReplaced;
}

OnePass builtins_in_one_pass(std::string& line, LineContext& cx) {
    VarPlans& plans = cx.plans;
    if (!cx.template_line) {
        make_plan(line, plans.scratch);
        return apply_plan(line, cx, plans.scratch);
    }
    // Template lines come back on every page, mostly as they were: their plan is kept.
    auto it = plans.by_line.find(line);
    if (it == plans.by_line.end()) {
        if (plans.by_line.size() >= kMaxKeptPlans) plans.by_line.clear();
        it = plans.by_line.emplace(line, VarPlan()).first;
        make_plan(line, it->second);
    }
    return apply_plan(line, cx, it->second);
}

}  // namespace

bool replace_builtins_by_row(std::string& line, LineContext& cx) {
    bool replaced = false;
    const bool has_lt = std::memchr(line.data(), '<', line.size()) != nullptr;
    AtPairs pairs(line);
    for (const VarRow& row : kVariables) {
        if (row.name[0] == '@' ? !pairs.may_match(row.hash) : !has_lt) continue;
        // The value is made only for a row that is there.
        if (find_ci(line, row.name) == std::string::npos) continue;
        replacevar(line, row.name, value_of(cx, row.var));
        replaced = true;
        // The value may bring in "@" words of its own, which the later rows replace.
        pairs.fill(line);
    }
    return replaced;
}

bool replace_builtins(std::string& line, LineContext& cx) {
    switch (builtins_in_one_pass(line, cx)) {
        case OnePass::kNothing:
            return false;
        case OnePass::kReplaced:
            return true;
        case OnePass::kUndecided:
            break;
    }
    return replace_builtins_by_row(line, cx);
}

namespace {

// The forms of whole lines that the steps below look for; `expands_to_itself` keeps from
// the same ones.
constexpr std::string_view kFirstPassOnly = "DIR1:";
constexpr std::string_view kAspOnly = "ASP:";
constexpr std::string_view kHtmOnly = "HTM:";
constexpr std::string_view kTocHere = "<!--TOC HERE-->";
constexpr std::string_view kSitemapHere = "<!--SITEMAPHERE-->";
constexpr std::string_view kOption = "<option value=";

/// "{}" becomes "|", then "{{" becomes "[", then "}}" becomes "]".
void bracket_conversions(std::string& line, std::string& scratch) {
    replace_all(line, "{}", "|", scratch);
    replace_all(line, "{{", "[", scratch);
    replace_all(line, "}}", "]", scratch);
}

void selected_option(std::string& line, const LineContext& cx) {
    if (line.compare(0, kOption.size(), kOption) != 0) return;
    std::string cmp = stripdots(cx.record().file);
    if (line.size() >= 15 + cmp.size() && line.compare(15, cmp.size(), cmp) == 0) {
        std::size_t gt = line.find('>');
        if (gt != std::string::npos) line.insert(gt, " selected");
    }
}

}  // namespace

ListHere expandline(std::string& line, const Origin& origin, LineContext& cx) {
    cx.origin = origin;
    const bool second_pass = cx.second_pass;
    if (starts_with_ci(line, kFirstPassOnly)) {
        if (second_pass) {
            line.clear();
            return ListHere::kNone;
        }
        line.erase(0, kFirstPassOnly.size());
    }
    if (starts_with_ci(line, kAspOnly) || starts_with_ci(line, kHtmOnly)) {
        if (!second_pass) {
            line.clear();
            return ListHere::kNone;
        }
        line.erase(0, kAspOnly.size());
    }
    if (line.empty()) return ListHere::kNone;
    if (line.size() > kSixteenBitLimit) {
        reportonce(cx, "Line longer than 32767 characters is written without expansion");
        return ListHere::kNone;
    }
    if (equals_ci(line, kTocHere)) {
        line.clear();
        return ListHere::kToc;
    }
    if (equals_ci(line, kSitemapHere)) {
        line.clear();
        return ListHere::kSitemap;
    }
    // Each family runs only where its marker stands in the line; one scan finds them all, and
    // a family that ran scans the line again for the families after it.
    unsigned m = line_marks(line);
    if ((m & (kMarkBangBang | kMarkDollarDollar)) != 0 || line.compare(0, 2, "[[") == 0 ||
        line == "]]") {
        if (!expand_pairs_and_snippets(line, cx)) return ListHere::kNone;
        m = line_marks(line);
    }
    if (line[0] == '@') {
        expand_server_directives(line, cx);
        m = line_marks(line);
    }
    if ((m & (kMarkBangBang | kMarkQuestionBang | kMarkQuestionQuestion | kMarkAtAt |
              kMarkPercentPercent)) != 0) {
        expand_links_and_strings(line, cx);
        m = line_marks(line);
    }
    // Every name of the table begins with "@" or is "<style>".
    if ((m & (kMarkAt | kMarkStyle)) != 0 && replace_builtins(line, cx)) m = line_marks(line);
    selected_option(line, cx);
    if ((m & kMarkBangBang) != 0) {
        expand_late_popups(line, cx);
        m = line_marks(line);
    }
    if ((m & kMarkBrace) != 0) bracket_conversions(line, cx.macros.scratch);
    return ListHere::kNone;
}

bool expands_to_itself(std::string_view line) {
    // Each test stands for a step of the expansion that would change the line.
    return !line.empty() && line.size() <= kSixteenBitLimit && line_marks(line) == 0 &&
           !starts_with_ci(line, kFirstPassOnly) && !starts_with_ci(line, kAspOnly) &&
           !starts_with_ci(line, kHtmOnly) && !equals_ci(line, kTocHere) &&
           !equals_ci(line, kSitemapHere) && line.compare(0, 2, "[[") != 0 && line != "]]" &&
           line.compare(0, kOption.size(), kOption) != 0;
}

}  // namespace lom
