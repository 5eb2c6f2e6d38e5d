#include "expansion/userstrings.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "expansion/expandline.h"
#include "expansion/links.h"
#include "expansion/macros.h"

namespace lom {

Expanded expandsnippet(LineContext& cx, const CallSite& at, int n, UserTable table) {
    MacroState& m = cx.macros;
    // The marker, its digit and the character after it (normally "[") are dropped.
    const MacroCall call = read_call(cx, at.rest, 4);
    split_args(call.args, m.parts);
    for (std::string_view& part : m.parts) {
        if (part.empty()) part = "&nbsp;";
    }
    std::string& body = m.out;
    body.assign(cx.site.user_strings[table][static_cast<std::size_t>(n)]);
    char buf[8];
    // Highest first, so that "!12" takes argument 12 before "!1" can take part of it.
    for (int i = static_cast<int>(m.parts.size()); i >= 1; --i) {
        if (body.find('!') == std::string::npos) break;
        replace_all(body, placeholder(i, buf), m.parts[static_cast<std::size_t>(i - 1)], m.tmp);
    }
    for (int k = 2; k <= 10; ++k) {
        if (body.find('!') == std::string::npos) break;
        replace_all(body, placeholder(k, buf), {}, m.tmp);
    }
    return {call.used};
}

void close_pair(std::string& line, const MacroState& macros) {
    if (line == "]]") line = macros.pending_after;
}

bool open_pairs(std::string& line, LineContext& cx) {
    for (char n = '1'; n <= '9'; ++n) {
        if (line.size() < 3 || line[0] != '[' || line[1] != '[' || line[2] != n) continue;
        const std::string& pair = cx.site.user_strings[kPair][static_cast<std::size_t>(n - '0')];
        const std::size_t bar = pair.find('|');
        if (bar == std::string::npos) {
            reportonce(cx, "blunder in: " + line);
            return false;
        }
        line.assign(pair, 0, bar);
        cx.macros.pending_after.assign(pair, bar + 1, std::string::npos);
    }
    return true;
}

void expand_snippets(std::string& line, LineContext& cx, UserTable table) {
    const char mark = table == kDollar ? '$' : '!';
    expand_numbered(line, cx, mark, mark, [table](LineContext& c, const CallSite& at, int n) {
        return expandsnippet(c, at, n, table);
    });
}

namespace {

/// What the last round of a user-string loop wrote: the text [begin, end) of the line.
struct Written {
    std::size_t begin = 0, end = 0;
    /// A popup or an image swap made wholly of that text was expanded in it.
    bool through_other = false;
    /// No call that reached outside that text was expanded across it.
    bool whole = true;

    /// After the call [at, at + used) gave way to `added` characters.
    void edited(std::size_t at, std::size_t used, std::size_t added) {
        if (at >= begin && at + used <= end) {
            end = end - used + added;
            through_other = true;
        } else if (at + used <= begin) {
            begin = begin - used + added;
            end = end - used + added;
        } else if (at < end) {
            whole = false;
        }
    }
    /// True when the marker of `size` characters at `pos` is a call that the definition
    /// brought back through another family's macro.
    bool brought_back(std::size_t pos, std::size_t size) const {
        return whole && through_other && begin <= pos && pos + size <= end;
    }
};

/// Where the calls of one name may start in a line while it is edited: nowhere before lo_
/// and nowhere from hi_ on. A search narrows the range; an edit widens it by the places where
/// the edit may have made a call.
class Watch {
  public:
    /// Calls may start anywhere in [lo, hi).
    Watch(std::string_view name, std::size_t lo, std::size_t hi) : name_(name), lo_(lo), hi_(hi) {}

    /// The first call in the line, or npos.
    std::size_t first(const SplitLine& line) {
        const std::size_t q = lo_ < hi_ ? line.find_ci(name_, lo_, hi_) : SplitLine::npos;
        if (q == SplitLine::npos) {
            lo_ = hi_ = 0;
        } else {
            lo_ = q;
        }
        return q;
    }

    /// After the text [at, at + used) gave way to `added` characters.
    void edited(std::size_t at, std::size_t used, std::size_t added) {
        // A new call starts in the new text or ends in it; the calls after the old text move
        // with it.
        const std::size_t from = at >= name_.size() - 1 ? at - name_.size() + 1 : 0;
        const std::size_t to = at + added;
        const bool none = lo_ >= hi_;
        lo_ = none ? from : std::min(lo_, from);
        hi_ = !none && hi_ >= at + used ? hi_ - used + added : to;
    }

  private:
    std::string_view name_;
    std::size_t lo_, hi_;
};

/// The loop of one user string: its first calls the plain way, the others in one scan, each
/// search going on from where the line last changed.
void expand_string(std::string& text, LineContext& cx, std::string_view marker,
                   const std::string& value) {
    Rounds rounds(text.size());
    Written written;
    const auto find = [marker](std::string_view line) {
        return find_marker(line, marker[0], marker[1], marker[2]);
    };
    std::size_t p = find(text);
    for (std::size_t in_place = cx.macros.rounds_in_place; in_place > 0; --in_place) {
        if (p == std::string::npos) return;
        std::string& line = text;
        if (!rounds.next(cx, marker, line.size(), written.brought_back(p, marker.size()))) {
            return;
        }
        line.replace(p, marker.size(), value);
        written = {p, p + value.size()};
        // A user string may bring in a popup and an image swap; they are made at once, one
        // of each per substitution.
        if (std::memchr(line.data(), '!', line.size()) != nullptr) {
            using Expander = Expanded (*)(LineContext&, const CallSite&);
            for (const auto& [name, expand] :
                 {std::pair<std::string_view, Expander>{kPopName, popup}, {kSwapName, swap}}) {
                const std::size_t q = find_ci(line, name);
                if (q == std::string::npos) continue;
                const std::string_view view = line;
                const Expanded e = expand(cx, CallSite{view.substr(0, q), view.substr(q)});
                if (e.clears_line) {
                    line.clear();
                    return;
                }
                written.edited(q, e.used, cx.macros.out.size());
                line.replace(q, e.used, cx.macros.out);
            }
        }
        p = find(line);
    }
    if (p == std::string::npos) return;
    SplitLine& line = cx.macros.split;
    line.assign(text);
    Watch calls(marker, p, line.size()), popups(kPopName, 0, line.size()),
        swaps(kSwapName, 0, line.size());
    // Without a "!" in the line or the value no popup or image swap can ever stand in it.
    const bool links =
        line.find_ci("!", 0) != SplitLine::npos || value.find('!') != std::string::npos;
    const auto edited = [&](std::size_t at, std::size_t used, std::size_t added) {
        calls.edited(at, used, added);
        popups.edited(at, used, added);
        swaps.edited(at, used, added);
    };
    // The first call of `watch` in the whole line, expanded; false when it emptied the line.
    const auto expand_first = [&](Watch& watch, Expanded (*expand)(LineContext&, const CallSite&)) {
        const std::size_t q = watch.first(line);
        if (q == SplitLine::npos) return true;
        line.move_seam(q);
        const Expanded e = expand(cx, CallSite{line.before(), line.rest()});
        if (e.clears_line) {
            line.clear();
            return false;
        }
        const std::string& out = cx.macros.out;
        line.replace(e.used, out);
        written.edited(q, e.used, out.size());
        edited(q, e.used, out.size());
        return true;
    };
    for (; p != SplitLine::npos; p = calls.first(line)) {
        if (!rounds.next(cx, marker, line.size(), written.brought_back(p, marker.size()))) {
            break;
        }
        line.move_seam(p);
        line.replace(marker.size(), value);
        written = {p, p + value.size()};
        edited(p, marker.size(), value.size());
        if (links && (!expand_first(popups, popup) || !expand_first(swaps, swap))) break;
    }
    line.take(text);
}

}  // namespace

void expand_user_strings(std::string& line, LineContext& cx, UserTable table) {
    const char mark = table == kPercent ? '%' : '@';
    unsigned digits = marker_digits(line, mark, mark);
    for (int n = 1; n <= 9 && (digits >> n) != 0; ++n) {
        if ((digits & (1u << n)) == 0) continue;
        const char marker[] = {mark, mark, char('0' + n)};
        expand_string(line, cx, std::string_view(marker, 3),
                      cx.site.user_strings[table][static_cast<std::size_t>(n)]);
        // A value may hold the markers of later entries.
        digits = marker_digits(line, mark, mark);
    }
}

}  // namespace lom
