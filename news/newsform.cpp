/*
 * Fills in the news item form from what the user types, picks or pastes. The functions work on the
 * NewsForm passed to them and keep no state of their own. The file name is the hub: grab_source
 * and today compose one only when it is blank, then call on_file_name_changed, which derives date
 * and newspaper from its digits and prefix. grab_source also fills title, byline, address and text
 * only where they are empty, so typed values survive a paste.
 */
#include "news/newsform.h"

#include <array>
#include <utility>
#include <vector>

#include "base/text.h"
#include "news/newsitem.h"

namespace lom {

namespace {

bool all_digits(std::string_view s) {
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return !s.empty();
}

std::string two_digits(int n) {
    n %= 100;
    return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
}

// Lines of a clipping, cut at every line end; n line ends give n + 1 lines, and no line
// keeps a CR (a clipping from a Windows program ends its lines with CR LF).
std::vector<std::string> clipping_lines(std::string_view clip) {
    // Starting with one empty line gives even an empty clipping a lines[0], which grab_source
    // reads without checking.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < clip.size(); ++i) {
        char c = clip[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < clip.size() && clip[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

}  // namespace

void choose_site(NewsForm& form, const NewsSite& site) {
    form.news_dir = site.dir;
    form.scratch = site.scratch;
    form.label = site.label;
    form.highlight = site.highlight;
    // A site that names no home directory leaves the form's earlier one in place.
    if (!site.home_dir.empty()) form.home_dir = site.home_dir;
}

bool site_chosen(const NewsForm& form) { return form.scratch || !form.news_dir.empty(); }

// Gives an empty string unless mm is two digits from 01 to 12; "03" picks index 2 of kMonthNames.
std::string mo(std::string_view mm) {
    if (mm.size() != 2 || !all_digits(mm)) return {};
    int m = (mm[0] - '0') * 10 + (mm[1] - '0');
    return m >= 1 && m <= 12 ? std::string(kMonthNames[static_cast<std::size_t>(m - 1)])
                             : std::string();
}

std::string da(std::string_view dd) {
    if (!dd.empty() && dd[0] == '0') dd.remove_prefix(1);
    return std::string(dd);
}

// Values below 70 get the prefix 20, the others 19: "04" gives 2004, "69" gives 2069, "70" gives
// 1970. The test against 1000 keeps a long digit string from overflowing value and does not alter
// the choice.
std::string yr(std::string_view yy) {
    int value = 0;
    for (char c : yy) {
        if (c < '0' || c > '9') break;
        if (value < 1000) value = value * 10 + (c - '0');
    }
    return (value < 70 ? "20" : "19") + std::string(yy);
}

// Reads the last six digits as month, day and year: "dn031504" and "dn031504b" both give day 15 of
// month 3 in 2004. Fewer than eight characters, a non-digit among the six or all zeros give an
// empty string.
std::string name_date(std::string_view name) {
    if (name.size() < 8) return {};
    const char last = name.back();
    // A trailing letter a to w marks the second or later article of a day.
    std::string_view digits = (last >= 'a' && last <= 'w') ? name.substr(name.size() - 7, 6)
                                                           : name.substr(name.size() - 6);
    if (!all_digits(digits) || digits == "000000") return {};
    return mo(digits.substr(0, 2)) + " " + da(digits.substr(2, 2)) + ", " + yr(digits.substr(4, 2));
}

std::string newspaper_for(std::string_view name) {
    // Tested in this order, a later match winning, so "proc" ends as "Proclamation".
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kPrefixes = {{
        {"pr", "Press Release"},
        {"proc", "Proclamation"},
        {"inq", "Philadelphia Inquirer"},
        {"nyt", "The New York Times"},
        {"dn", "Philadelphia Daily News"},
        {"sa", "Stamford Advocate"},
        {"ss", "Springfield Sun"},
        {"chl", "Chestnut Hill Local"},
    }};
    std::string_view paper;
    for (const auto& [prefix, name_of_paper] : kPrefixes) {
        if (name.substr(0, prefix.size()) == prefix) paper = name_of_paper;
    }
    return std::string(paper);
}

void on_file_name_changed(NewsForm& form) {
    std::string date = name_date(form.file_name);
    if (date.size() > 4) form.date = date;
    std::string paper = newspaper_for(form.file_name);
    if (!paper.empty()) form.newspaper = paper;
}

bool grab_source(NewsForm& form, std::string_view clipboard) {
    std::vector<std::string> lines = clipping_lines(clipboard);
    const std::string& head = lines[0];
    form.source = head;
    if (head.find('|') == std::string::npos) {
        if (form.title.empty()) form.title = std::string(trim(head));
    } else {
        std::vector<std::string_view> parts = split(head, '|');
        std::string_view title, paper, date, byline;
        // Three parts are title, paper, date; four are byline, title, paper, date. With another
        // count only the last part is used, as the date, and the title falls back to the whole
        // heading below.
        if (parts.size() == 3) {
            title = parts[0];
            paper = parts[1];
            date = parts[2];
        } else if (parts.size() == 4) {
            byline = parts[0];
            title = parts[1];
            paper = parts[2];
            date = parts[3];
        } else {
            date = parts.back();
        }
        if (form.title.empty()) form.title = std::string(trim(title));
        if (form.byline.empty()) form.byline = std::string(trim(byline));
        std::string digits(trim(date));
        replace_all(digits, "/", "");
        // 03/15/2004 gives 031504; a shorter date is kept as it is.
        if (digits.size() > 6) digits = digits.substr(0, 4) + digits.substr(digits.size() - 2);
        // With the paper "Daily News" and the date 03/15/2004 the name becomes "dn031504", from
        // which date and newspaper follow. A paper that matches neither test leaves the name
        // blank.
        if (form.file_name.empty()) {
            if (contains(paper, "Daily News")) {
                form.file_name = "dn" + digits;
            } else if (contains(paper, "Inquirer") || contains(paper, "Philly")) {
                form.file_name = "inq" + digits;
            }
            if (!form.file_name.empty()) on_file_name_changed(form);
        }
        if (form.title.empty()) form.title = std::string(trim(head));
    }
    if (lines.size() > 1 && form.address.empty()) form.address = lines[1];
    std::string body;
    for (std::size_t i = 2; i < lines.size(); ++i) body += std::string(kCrLf) + lines[i];
    // The blank after an opening paragraph tag goes first, so that a paragraph holding only that
    // blank becomes empty and is dropped by the next step.
    replace_all(body, "<p> ", "<p>");
    replace_all(body, "<p></p>\r\n", "");
    if (form.text.empty()) form.text = body;
    return form.byline.empty();
}

// Lower-cases the byline, then raises its first letter and the one after the first blank: "JOHN
// SMITH" gives "John Smith".
std::string ulc(std::string_view byline) {
    std::string out = to_lower(byline);
    if (!out.empty()) out[0] = ascii_upper(out[0]);
    std::size_t blank = out.find(' ');
    if (blank != std::string::npos && blank + 1 < out.size()) {
        out[blank + 1] = ascii_upper(out[blank + 1]);
    }
    return out;
}

// Keeps a name already entered; otherwise 5 March 2004 gives "030504".
void today(NewsForm& form, const DateTime& now) {
    if (!form.file_name.empty()) return;
    form.file_name = two_digits(now.month) + two_digits(now.day) + two_digits(now.year);
    on_file_name_changed(form);
}

// The fields choose_site sets are left alone, so the next item goes to the same site.
void cleanme(NewsForm& form) {
    for (std::string* box : {&form.file_name, &form.date, &form.title, &form.newspaper,
                             &form.byline, &form.address, &form.text, &form.subhead}) {
        box->clear();
    }
    form.single_spaced = false;
    form.as_is = false;
}

}  // namespace lom
