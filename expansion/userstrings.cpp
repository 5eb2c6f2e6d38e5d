#include "expansion/userstrings.h"

#include <cstring>

#include "base/text.h"
#include "expansion/expandline.h"
#include "expansion/links.h"
#include "expansion/macros.h"

namespace lom {

void expandsnippet(RunState& st, std::size_t pos, int n, UserTable table) {
    MacroState& m = st.macros;
    // The marker, its digit and the character after it (normally "[") are dropped.
    const MacroCall call = read_call(st, st.line, pos, 4);
    split_args(call.args, m.parts);
    for (std::string_view& part : m.parts) {
        if (part.empty()) part = "&nbsp;";
    }
    std::string& body = m.body;
    body.assign(st.user_strings[table][static_cast<std::size_t>(n)]);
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
    std::string& out = m.out;
    out.assign(call.before);
    out.append(body);
    out.append(call.after);
    st.line.swap(out);
}

void close_pair(RunState& st) {
    if (st.line == "]]") st.line = st.macros.pending_after;
}

bool open_pairs(RunState& st) {
    std::string& line = st.line;
    for (char n = '1'; n <= '9'; ++n) {
        if (line.size() < 3 || line[0] != '[' || line[1] != '[' || line[2] != n) continue;
        const std::string& pair = st.user_strings[kPair][static_cast<std::size_t>(n - '0')];
        const std::size_t bar = pair.find('|');
        if (bar == std::string::npos) {
            reportonce(st, "blunder in: " + line);
            return false;
        }
        line.assign(pair, 0, bar);
        st.macros.pending_after.assign(pair, bar + 1, std::string::npos);
    }
    return true;
}

void expand_snippets(RunState& st, UserTable table) {
    const char mark = table == kDollar ? '$' : '!';
    expand_numbered(st, st.line, mark, mark,
                    [table](RunState& s, std::size_t p, int n) { expandsnippet(s, p, n, table); });
}

void expand_user_strings(RunState& st, UserTable table) {
    std::string& line = st.line;
    const char mark = table == kPercent ? '%' : '@';
    expand_numbered(st, line, mark, mark, [table, &line](RunState& s, std::size_t p, int n) {
        line.replace(p, 3, s.user_strings[table][static_cast<std::size_t>(n)]);
        // A user string may bring in a popup and an image swap; they are made at once, one
        // of each per substitution.
        if (std::memchr(line.data(), '!', line.size()) == nullptr) return;
        if (std::size_t q = find_ci(line, kPopName); q != std::string::npos) popup(s, q);
        if (std::size_t q = find_ci(line, kSwapName); q != std::string::npos) swap(s, q);
    });
}

}  // namespace lom
