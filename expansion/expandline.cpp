#include "expansion/expandline.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <cstring>

#include "base/clock.h"
#include "base/text.h"
#include "expansion/macros.h"
#include "expansion/serverscript.h"
#include "generator/build.h"
#include "generator/lists.h"
#include "generator/runstate.h"

namespace lom {

void reportonce(RunState& st, std::string_view text) {
    if (st.warning_given) return;
    st.warning_given = true;
    showmsg_at(st, st.origin, text);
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
    kVar1, kVar2, kPf, kTitle, kRoot, kQtitle, kStriptitle, kKeywords, kFile, kPrevtitle,
    kNexttitle, kPrevno, kNextno, kThistitle, kThisstrip, kThisdir, kPrev, kThis, kSitethis,
    kNext, kHtmasp, kAsphtm, kToday, kDatetime, kYear, kXofyXm, kXofyYm, kXofyX, kXofyY,
    kFont, kStyle, kPrintclose, kVfont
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
    {"@VAR1", Var::kVar1},           {"@VAR2", Var::kVar2},
    {"@PF", Var::kPf},               {"@TITLE", Var::kTitle},
    {"@ROOT", Var::kRoot},           {"@QTITLE", Var::kQtitle},
    {"@STRIPTITLE", Var::kStriptitle}, {"@KEYWORDS", Var::kKeywords},
    {"@FILE", Var::kFile},           {"@PREVTITLE", Var::kPrevtitle},
    {"@NEXTTITLE", Var::kNexttitle}, {"@PREVNO", Var::kPrevno},
    {"@NEXTNO", Var::kNextno},       {"@THISTITLE", Var::kThistitle},
    {"@THISSTRIP", Var::kThisstrip}, {"@THISDIR", Var::kThisdir},
    {"@PREV", Var::kPrev},           {"@THIS", Var::kThis},
    {"@SITETHIS", Var::kSitethis},   {"@NEXT", Var::kNext},
    {"@HTMASP", Var::kHtmasp},       {"@ASPHTM", Var::kAsphtm},
    {"@TODAY", Var::kToday},         {"@DATETIME", Var::kDatetime},
    {"@YEAR", Var::kYear},           {"@XOFY_X-", Var::kXofyXm},
    {"@XOFY_Y-", Var::kXofyYm},      {"@XOFY_X", Var::kXofyX},
    {"@XOFY_Y", Var::kXofyY},        {"@font", Var::kFont},
    {"<style>", Var::kStyle},        {"@printclose", Var::kPrintclose},
    {"@vfont", Var::kVfont},
};

/// Replaces every occurrence of name from the first one, at `first`, on; without case.
void replace_from(std::string& line, std::size_t first, std::string_view name,
                  std::string_view value, std::string& out) {
    out.assign(line, 0, first);
    std::size_t start = first;
    for (std::size_t pos = first; pos != std::string::npos; pos = find_ci(line, name, start)) {
        out.append(line, start, pos - start);
        out.append(value);
        start = pos + name.size();
    }
    out.append(line, start, std::string::npos);
    line.swap(out);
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

const PageRecord& row_or_empty(const RunState& st, int row) {
    static const PageRecord kEmpty;
    return row >= 0 && static_cast<std::size_t>(row) < st.records.size() ? st.record(row)
                                                                         : kEmpty;
}

std::string value_of(const RunState& st, Var var) {
    const int pi = st.page_index;
    const PageRecord& cur = row_or_empty(st, pi);
    switch (var) {
        case Var::kVar1: return cur.var1;
        case Var::kVar2: return cur.var2;
        case Var::kPf:
            return "?d=" + st.this_dir + "&f=" + cur.file + "&t=" + spaceencode(st.page_title);
        case Var::kTitle: return st.page_title;
        case Var::kRoot: return st.root_value;
        case Var::kQtitle: return quotetitle(st.page_title);
        case Var::kStriptitle: return st.quoted_title;
        case Var::kKeywords: return st.title_keywords;
        case Var::kFile: return st.output_stem;
        case Var::kPrevtitle: return row_or_empty(st, pi - 1).title;
        case Var::kNexttitle: return row_or_empty(st, pi + 1).title;
        case Var::kPrevno: return filestem(row_or_empty(st, pi - 1).file);
        case Var::kNextno: return filestem(row_or_empty(st, pi + 1).file);
        case Var::kThistitle: return cur.title;
        case Var::kThisstrip: return st.output_base;
        case Var::kThisdir: return st.this_dir;
        case Var::kPrev: return stripdots(row_or_empty(st, pi - 1).file);
        case Var::kThis: return cur.file;
        case Var::kSitethis: return sitepath(cur.file);
        case Var::kNext: return stripdots(row_or_empty(st, pi + 1).file);
        case Var::kHtmasp:
        case Var::kAsphtm: return st.ext_word;
        case Var::kToday: return st.env.today;
        case Var::kDatetime: return datetime_text(now());
        case Var::kYear: return st.env.year;
        case Var::kXofyXm: return std::to_string(pi - 1);
        case Var::kXofyYm: return std::to_string(st.page_count - 1);
        case Var::kXofyX: return std::to_string(pi);
        case Var::kXofyY: return std::to_string(st.page_count);
        case Var::kFont: return "<font face=\"geneva,arial,helvetica,helv\" size=\"2\">";
        case Var::kStyle: return "<style type=\"text/css\">";
        case Var::kPrintclose: return std::string(kPrintCloseBar);
        case Var::kVfont: return "<font face=\"verdana,geneva,arial,helvetica,helv\" size=\"1\">";
    }
    return {};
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

void builtin_variables(RunState& st) {
    std::string& line = st.line;
    const bool has_lt = std::memchr(line.data(), '<', line.size()) != nullptr;
    AtPairs pairs(line);
    if (pairs.empty()) {
        // Without "@" only "<style>" can match.
        if (has_lt && find_ci(line, "<style>") != std::string::npos) {
            replace_all_ci(line, "<style>", value_of(st, Var::kStyle), st.scratch);
            pairs.fill(line);
        }
        if (pairs.empty()) return;
    }
    for (const VarRow& row : kVariables) {
        if (row.name[0] == '@' ? !pairs.may_match(row.hash) : !has_lt) continue;
        // The value is made only for a row that is there.
        const std::size_t first = find_ci(line, row.name);
        if (first == std::string::npos) continue;
        replace_from(line, first, row.name, value_of(st, row.var), st.scratch);
        // The value may bring in "@" words of its own, which the later rows replace.
        pairs.fill(line);
    }
}

/// "{}" becomes "|", then "{{" becomes "[", then "}}" becomes "]".
void bracket_conversions(std::string& line) {
    if (std::memchr(line.data(), '{', line.size()) == nullptr &&
        std::memchr(line.data(), '}', line.size()) == nullptr) {
        return;
    }
    replace_all(line, "{}", "|");
    replace_all(line, "{{", "[");
    replace_all(line, "}}", "]");
}

void selected_option(RunState& st) {
    std::string& line = st.line;
    if (line.compare(0, 14, "<option value=") != 0) return;
    std::string cmp = stripdots(row_or_empty(st, st.page_index).file);
    if (line.size() >= 15 + cmp.size() && line.compare(15, cmp.size(), cmp) == 0) {
        std::size_t gt = line.find('>');
        if (gt != std::string::npos) line.insert(gt, " selected");
    }
}

}  // namespace

void expandline(RunState& st) {
    std::string& line = st.line;
    const bool second_pass = st.asp_pass || st.htm_pass;
    if (starts_with_ci(line, "DIR1:")) {
        if (second_pass) {
            line.clear();
            return;
        }
        line.erase(0, 5);
    }
    if (starts_with_ci(line, "ASP:") || starts_with_ci(line, "HTM:")) {
        if (!second_pass) {
            line.clear();
            return;
        }
        line.erase(0, 4);
    }
    if (line.empty()) return;
    if (line.size() > kMaxLineLength) {
        reportonce(st, "Line longer than 32767 characters is written without expansion");
        return;
    }
    if (equals_ci(line, "<!--TOC HERE-->")) {
        line.clear();
        tochere(st);
        return;
    }
    if (equals_ci(line, "<!--SITEMAPHERE-->")) {
        line.clear();
        sitemaphere(st);
        return;
    }
    if (!expand_pairs_and_snippets(st)) return;
    expand_server_directives(st);
    expand_links_and_strings(st);
    builtin_variables(st);
    selected_option(st);
    expand_late_popups(st);
    bracket_conversions(line);
}

}  // namespace lom
