/*
 * Reads the template into two tables of stored lines, split at the body marker. `readtemplate`
 * clears the tables, chooses the file and hands its bytes to `TemplateReader`, which stores each
 * line or pulls in the lines of an include. The reader's place is kept in the pass state, so lines
 * from both sources share one numbering. The language is looked up last, in the finished top
 * table.
 */
#include "generator/template.h"

#include <algorithm>

#include "base/filesystem.h"
#include "base/paths.h"
#include "base/text.h"
#include "generator/build.h"
#include "generator/inputs.h"
#include "generator/runstate.h"
#include "generator/templateline.h"

namespace lom {

namespace {

// Keeps no place of its own: `template_part` and `line_index` must be reset before `read`.
class TemplateReader {
  public:
    explicit TemplateReader(RunState& st) : st_(st) {}

    /// False when reading stopped before the end of the file (reported).
    bool read(const std::string& name, std::string_view text) {
        LineReader in(text);
        // The stored origins keep this pointer after the reader is gone, so the name has to be an
        // interned one.
        const std::string* file = st_.intern_file(name);
        std::string& line = st_.pass.line;
        while (in.next(line)) {
            Origin origin{file, in.line_number()};
            // Skipped lines still count in the line numbers of messages but take no slot. Lines of
            // an include are not filtered this way.
            if (!line.empty() && line[0] == ';') continue;
            st_.pass.include_prefix.clear();
            // "asp:+menu.txt" becomes the prefix "ASP:" and the line "+menu.txt"; the "+" stays so
            // that the test below sees an include.
            if (starts_with_ci(line, "ASP:+") || starts_with_ci(line, "HTM:+")) {
                st_.pass.include_prefix = to_upper(std::string_view(line).substr(0, 4));
                line.erase(0, 4);
            } else if (starts_with_ci(line, "DIR1:+")) {
                st_.pass.include_prefix = "DIR1:";
                line.erase(0, 5);
            }
            bool go_on = true;
            if (!line.empty() && line[0] == '+') {
                go_on = readinclude(origin);
                st_.pass.include_prefix.clear();
            } else {
                go_on = store(line, origin);
            }
            if (!go_on) {
                st_.site.template_bottom_total = st_.pass.line_index;
                return false;
            }
        }
        st_.site.template_bottom_total = st_.pass.line_index;
        return true;
    }

  private:
    /// False when the template part is full.
    bool store(std::string text, const Origin& origin) {
        // Slots count from 1. The step is undone when the part is full, so the totals stay at 1000
        // and not 1001.
        ++st_.pass.line_index;
        if (st_.pass.line_index > kMaxTemplateLines) {
            --st_.pass.line_index;
            showmsg_at(st_, origin, "More than 1000 template lines exceeds current program limit!");
            return false;
        }
        if (equals_ci(text, "<!--BODY HERE-->")) {
            // A second marker, like the first, goes to the top table at its own index.
            put(st_.site.template_top, st_.pass.line_index, {std::move(text), origin});
            // The marker takes the last slot of the top and is counted in its total. The bottom
            // then starts again at slot 1, with a limit of its own.
            st_.site.template_top_total = st_.pass.line_index;
            st_.pass.line_index = 0;
            st_.pass.template_part = 1;
            return true;
        }
        put(st_.pass.template_part == 0 ? st_.site.template_top : st_.site.template_bottom,
            st_.pass.line_index, {std::move(text), origin});
        return true;
    }

    // Slot 3 goes to index 2, and the table grows to reach it. The plain flag is taken from the
    // text as stored, with any include prefix, so it must be set after the prefix is joined on.
    static void put(std::vector<StoredLine>& table, int slot, StoredLine line) {
        auto index = static_cast<std::size_t>(slot - 1);
        if (table.size() <= index) table.resize(index + 1);
        line.plain = template_line_is_plain(line.text);
        table[index] = std::move(line);
    }

    /// False when reading must stop.
    bool readinclude(const Origin& origin) {
        FileSystem& fs = *st_.env.fs;
        std::string name = native_path(std::string_view(st_.pass.line).substr(1));
        // For "++menu.txt" the first try is "+menu.txt"; if that is no file, the name from the
        // third character on, "menu.txt", is used.
        if (!fs.is_file(name)) name = native_path(from_pos(st_.pass.line, 3));
        std::string bytes;
        switch (read_input(st_, name, bytes, &origin)) {
            case InputRead::kRead:
                break;
            case InputRead::kMissing:
                showmsg_at(st_, origin, "++ template" + echo(st_.pass.line) + " Not found");
                return true;
            case InputRead::kUnreadable:
                return false;
        }
        LineReader in(bytes);
        const std::string* file = st_.intern_file(name);
        std::string line;
        while (in.next(line)) {
            // The whole line is left out, whatever follows the tag, and uses no slot.
            if (starts_with_ci(line, "<TITLE>")) continue;
            Origin inner{file, in.line_number()};
            // Included lines share the part's limit: with 990 slots taken, an include stops the
            // reading at its 11th stored line.
            ++st_.pass.line_index;
            if (st_.pass.line_index > kMaxTemplateLines) {
                --st_.pass.line_index;
                showmsg_at(st_, inner,
                           "More than 1000 template lines exceeds current program limit!");
                return false;
            }
            put(st_.pass.template_part == 0 ? st_.site.template_top : st_.site.template_bottom,
                st_.pass.line_index, {st_.pass.include_prefix + line, inner});
        }
        return true;
    }

    RunState& st_;
};

}  // namespace

bool readtemplate(RunState& st) {
    st.pass.input_file = "_template.txt";
    st.pass.template_part = 0;
    st.pass.line_index = 0;
    // `put` only overwrites the slots it is given, so rows of a longer template read earlier would
    // stay behind without this.
    st.site.template_top.clear();
    st.site.template_bottom.clear();
    st.site.template_lang.clear();
    st.site.template_without_marker.clear();
    std::string bytes;
    switch (read_input(st, st.pass.input_file, bytes)) {
        case InputRead::kRead:
            break;
        case InputRead::kMissing:
            showmsg(st, "Oops! " + st.pass.input_file + " doesn't exist!");
            return true;
        case InputRead::kUnreadable:
            return false;
    }
    std::string first;
    LineReader probe(bytes);
    // A first line "++shared.txt" replaces the whole template with that file, and the lines after
    // it are not read. Further down, or as the first line of the shared file, "++" is an ordinary
    // include.
    if (probe.next(first) && first.compare(0, 2, "++") == 0) {
        std::string name = native_path(from_pos(first, 3));
        std::string shared;
        Origin origin{st.intern_file(st.pass.input_file), 1};
        switch (read_input(st, name, shared, &origin)) {
            case InputRead::kRead:
                break;
            case InputRead::kMissing:
                showmsg_at(st, origin, "File: " + echo(first.substr(2)) + " not found... aborting");
                return true;
            case InputRead::kUnreadable:
                return false;
        }
        // From here on messages and origins name the shared file.
        st.pass.input_file = name;
        bytes.swap(shared);
    }
    // Recorded only for a file read to its end that stored at least one line.
    if (TemplateReader(st).read(st.pass.input_file, bytes) && st.pass.template_part == 0 &&
        st.pass.line_index > 0) {
        st.site.template_without_marker = st.pass.input_file;
    }
    st.site.template_lang = template_language(st.site.template_top);
    // `read` also returns false at the line limit, which must not stop the pass, so the answer
    // comes from the flag instead.
    return !st.pass.input_unreadable;
}

std::string template_language(const std::vector<StoredLine>& top) {
    for (const StoredLine& line : top) {
        const std::string_view text = line.text;
        // A longer name such as "<htmlx" is passed over and the search goes on behind it; a tag
        // that ends with the line is accepted.
        std::size_t at = find_ci(text, "<html");
        while (at != std::string_view::npos && at + 5 < text.size() && text[at + 5] != ' ' &&
               text[at + 5] != '>') {
            at = find_ci(text, "<html", at + 5);
        }
        if (at == std::string_view::npos) continue;
        std::string_view tag = text.substr(at);
        tag = tag.substr(0, tag.find('>'));
        // The leading space keeps "xml:lang=" from matching. The first html element decides:
        // without the attribute, later lines are not searched.
        std::size_t key = find_ci(tag, " lang=");
        if (key == std::string_view::npos) return {};
        std::string_view value = tag.substr(key + 6);
        if (!value.empty() && (value[0] == '"' || value[0] == '\'')) {
            const char quote = value[0];
            value.remove_prefix(1);
            value = value.substr(0, value.find(quote));
        } else {
            value = value.substr(0, value.find(' '));
        }
        // A tag like "en" or "de-CH"; anything else (a macro, a stray quote) is not copied.
        const bool plain = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-';
        });
        return plain ? std::string(value) : std::string();
    }
    return {};
}

}  // namespace lom
