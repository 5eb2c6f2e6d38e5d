/*
 * Files a news item as a new text file and announces it in the page list of its site and, when one
 * is set, of a home page. `run_news_command` checks the form, `newsdoit` turns it into a NewsItem,
 * `form_paths` adds the paths and checks that the places exist, and `writenews` changes the files.
 * Page lists are edited as text by replacing marks, so their line ends are made uniform first. A
 * refusal or failed write is reported and returns a result with `written` false. The sites offered
 * come from `news_config`, and the text converter is passed in by the caller.
 */
#include "news/newsitem.h"

#include "base/config.h"
#include "base/filesystem.h"
#include "base/paths.h"
#include "base/reporter.h"
#include "base/text.h"
#include "converters/emailfix.h"
#include "converters/unicodetext.h"
#include "news/newsform.h"

namespace lom {

namespace {

// The line end is part of each mark, so text put after the mark starts on a line of its own. It
// also means a list must have gone through `page_list_text` before these are searched for.
constexpr std::string_view kMark1 = ";inserthere1\r\n";
constexpr std::string_view kMark2 = ";inserthere2\r\n";

// An empty value stays empty, so an optional directory such as a site's home page still reads as
// not set afterwards.
std::string dir_setting(const std::string& value) {
    return value.empty() ? value : with_trailing_sep(native_path(value));
}

// Every line end made CR LF, so that the marks are found in a page list saved by an editor
// that ends lines with LF alone; no line end is added at the end.
std::string crlf_line_ends(std::string_view text) {
    std::string out;
    // Leaves room for about one added CR in sixteen characters; it saves reallocations and sets no
    // limit.
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            // Steps over the LF of a CR LF pair, which would otherwise count as a second line end.
            // A CR alone is a line end too, so "a\rb\r\nc" gives three lines.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += kCrLf;
        } else {
            out += c;
        }
    }
    return out;
}

// The size is tested first because `size() - 2` is unsigned and would wrap round for a shorter
// text.
bool ends_with_crlf(std::string_view s) { return s.size() >= 2 && s.substr(s.size() - 2) == kCrLf; }

// A page list as it is written back: every line, the last one too, ends with CR LF. (A list
// that already ended so gets no further empty line, which would grow at every item.)
std::string page_list_text(std::string_view raw) {
    // The added line end also lets a mark be found when it is the last line of a file that ends
    // without one. An empty list stays empty.
    std::string text = crlf_line_ends(raw);
    if (!text.empty() && !ends_with_crlf(text)) text += kCrLf;
    return text;
}

// The newest entry goes directly under the mark, so the list runs newest first.
void insert_entry(std::string& list, const std::string& entry) {
    // The replacement begins with the mark itself, so the mark is still there for the next item. A
    // list without the mark comes back unchanged.
    replace_all(list, kMark1, std::string(kMark1) + entry + std::string(kCrLf));
}

// The name becomes part of a path and of page-list lines: no directory part, no line break.
bool plain_file_name(std::string_view name) {
    for (char c : name) {
        // Where `char` is signed, bytes from 0x80 up are negative; without the cast they would
        // count as control characters and names with accented letters would be refused.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

// Fills the four path fields of the item, or reports the first thing wrong and returns false. The
// checks run from the name to the directories, and the one step that changes the disk, making the
// scratch text folder, comes last, so a failed check leaves nothing behind.
bool form_paths(const NewsForm& form, const NewsConfig& config, FileSystem& fs, Reporter& reporter,
                NewsItem& item) {
    if (!plain_file_name(form.file_name)) {
        reporter.message(nullptr, "\"" + form.file_name + "\" is not a file name");
        return false;
    }
    if (form.scratch) {
        if (config.scratch.empty()) {
            reporter.message(nullptr,
                             "Set news.scratch in settings.ini to the directory the "
                             "\"temp\" option writes to");
            return false;
        }
        item.site_dir = dir_setting(config.scratch);
    } else {
        if (config.root.empty()) {
            reporter.message(nullptr,
                             "Set news.root in settings.ini to the directory that "
                             "holds the news sites");
            return false;
        }
        // The parts are simply joined, so each has to end with a separator: "/news" and "frogs"
        // give "/news/frogs/" where the separator is "/".
        item.site_dir = dir_setting(config.root) + dir_setting(form.news_dir);
    }
    const std::string text_dir = item.site_dir + "txt";
    item.site_list = item.site_dir + "_html.txt";
    item.text_file = text_dir + kSep + form.file_name + ".txt";
    // The home page directory is taken as it stands, not below the news root.
    item.home_list = form.home_dir.empty() ? "" : dir_setting(form.home_dir) + "_html.txt";
    for (const std::string* list : {&item.site_list, &item.home_list}) {
        if (!list->empty() && !fs.is_file(*list)) {
            reporter.message(nullptr, "Cannot find the page list " + *list);
            return false;
        }
    }
    if (!fs.is_dir(text_dir)) {
        // Only the scratch directory gets its text folder made; for a news site a missing one is
        // reported.
        if (!form.scratch) {
            reporter.message(nullptr, "Cannot find the text folder " + text_dir);
            return false;
        }
        if (!fs.make_dir(text_dir)) {
            reporter.message(nullptr, "Cannot create the folder " + text_dir);
            return false;
        }
    }
    return true;
}

}  // namespace

NewsConfig news_config(const Settings& settings, Reporter& reporter) {
    NewsConfig config;
    config.root = settings.get("news.root").value_or("");
    config.scratch = settings.get("news.scratch").value_or("");
    // Gaps in the numbering are allowed: a number with no fields at all is passed over silently,
    // and one with some fields but no directory gets a message.
    for (int n = 1; n <= kMaxNewsSites; ++n) {
        const std::string key = "news.site." + std::to_string(n);
        auto value = [&](const char* field) {
            return settings.get(key + "." + field).value_or("");
        };
        // The values are matched to the members by position, so this order has to follow the
        // declaration of NewsSite.
        NewsSite site{value("caption"), value("dir"),       value("label"),
                      value("home"),    value("highlight"), false};
        if (site.caption.empty() && site.dir.empty() && site.label.empty() &&
            site.home_dir.empty() && site.highlight.empty()) {
            continue;
        }
        if (site.dir.empty()) {
            reporter.message(nullptr, "Set " + key + ".dir in settings.ini; the news site " + key +
                                          " is left out until then");
            continue;
        }
        // The caption is settled before the label falls back on it, so a site with only a
        // directory gets both. This happens before `dir_setting`, so the caption shows the
        // directory as it was typed.
        if (site.caption.empty()) site.caption = site.dir;
        if (site.label.empty()) site.label = site.caption;
        site.dir = dir_setting(site.dir);
        site.home_dir = dir_setting(site.home_dir);
        config.sites.push_back(std::move(site));
    }
    // Added whatever the settings hold, so the list is never empty. Its directory is empty, and
    // the flag is what tells it from a news site.
    config.sites.push_back({"temp", "", "TEMP", "", "", true});
    return config;
}

TextConverter html_converter(const EmailFixOptions& options) {
    // The options are captured by value because the returned function outlives this call.
    return [options](std::string_view text) {
        return encode_utf8(emailfixit(converter_input(text), options));
    };
}

std::string makehtml(std::string_view text, const TextConverter& emailfixit) {
    // Calling an empty std::function throws, so it is tested first. `emailfixit` here is the
    // parameter, which hides the function of that name.
    return emailfixit ? emailfixit(text) : std::string(text);
}

std::string entry_line(const NewsItem& item) {
    // Empty boxes keep their bars, so every field stays at its place: an item with only the file
    // name "t1" gives "!!1[|t1||||]".
    return "!!1[" + item.date + "|" + item.file_name + "|" + item.title + "|" + item.byline + "|" +
           item.newspaper + "|" + item.address + "]";
}

std::string page_entry(const NewsItem& item) {
    const std::string crlf(kCrLf);
    // `substr(3)` drops the "!!1" of the entry line, so both lines carry the same fields. The
    // backslash is text for the page list and doesn't follow the platform's separator.
    return "@file = " + item.file_name + crlf + "@title = " + item.title + crlf + "!!2" +
           entry_line(item).substr(3) + crlf + "++txt\\" + item.file_name + ".txt" + crlf + crlf +
           "@@EOY" + crlf + crlf;
}

NewsResult run_news_command(NewsForm& form, const NewsConfig& config, FileSystem& fs,
                            Reporter& reporter, const TextConverter& emailfixit) {
    // Returning from either check skips `newsdoit`, so the home page directory is still set for
    // the next try.
    if (!site_chosen(form)) {
        reporter.message(nullptr, "Choose a Website");
        return {};
    }
    if (form.file_name.empty()) {
        reporter.message(nullptr, "Finish filling in the information");
        return {};
    }
    return newsdoit(form, config, fs, reporter, emailfixit);
}

NewsResult newsdoit(NewsForm& form, const NewsConfig& config, FileSystem& fs, Reporter& reporter,
                    const TextConverter& emailfixit) {
    NewsItem item;
    item.file_name = form.file_name;
    item.date = form.date;
    item.title = form.title;
    item.newspaper = form.newspaper;
    item.byline = form.byline;
    item.address = form.address;
    item.as_is = form.as_is;
    item.highlight = form.highlight;
    // Uniform line ends come first, since the doubling below looks for CR LF only.
    std::string text = crlf_line_ends(form.text);
    if (!form.subhead.empty()) {
        text = "<b>" + form.subhead + "</b>" + std::string(kCrLf) + std::string(kCrLf) + text;
    }
    // The subheading is already in the text, so its gap is doubled too: the two line ends after
    // "</b>" become four.
    if (form.single_spaced) replace_all(text, kCrLf, "\r\n\r\n");
    item.text = std::move(text);

    NewsResult result;
    if (form_paths(form, config, fs, reporter, item)) {
        // `writenews` undoes its work by removing the text file, so it may only be given a name
        // that is not in use yet.
        if (fs.is_file(item.text_file) || fs.is_dir(item.text_file)) {
            reporter.message(nullptr, "That file already exists. Try Again.");
        } else {
            result = writenews(item, fs, reporter, emailfixit);
        }
    }
    // Cleared only now, since `form_paths` reads it.
    form.home_dir.clear();
    return result;
}

// Works in the order text file, home page list, site list, and keeps what it needs to take each
// step back if a later one fails.
NewsResult writenews(const NewsItem& item, FileSystem& fs, Reporter& reporter,
                     const TextConverter& emailfixit) {
    NewsResult result;
    const std::string entry = entry_line(item);
    std::string text = item.as_is ? item.text : crlf_line_ends(makehtml(item.text, emailfixit));
    // Done after the conversion, so the converter never sees the span, and before the entry is put
    // on top, so a highlighted name in the byline field stays plain.
    if (!item.highlight.empty()) {
        replace_all(text, item.highlight,
                    "<span class=\"highlighter\">" + item.highlight + "</span>");
    }
    std::string raw;
    // Read before anything is written, so a failure here has nothing to undo.
    if (!fs.read(item.site_list, raw)) {
        reporter.message(nullptr, "Cannot read " + item.site_list);
        return result;
    }
    // Without a mark for it, the entry goes to the top of the article instead.
    if (!contains(raw, ";inserthere1")) text = entry + std::string(kCrLf) + text;

    // The text file is new, so removing it undoes it; a page list gets its old bytes back.
    if (fs.write(item.text_file, text + std::string(kCrLf)) == WriteResult::kFailed) {
        reporter.message(nullptr, "Cannot write " + item.text_file);
        return result;
    }
    // Holds the bytes as they were read, not the text with its line ends changed, so a restore
    // gives back the same file.
    std::string home_old;
    if (!item.home_list.empty()) {
        bool read_ok = fs.read(item.home_list, home_old);
        std::string home = page_list_text(home_old);
        insert_entry(home, entry);
        // After a failed read `home` was built from no real contents; the test order makes sure it
        // is not written.
        if (!read_ok || fs.write(item.home_list, home) == WriteResult::kFailed) {
            reporter.message(nullptr,
                             (read_ok ? "Cannot write " : "Cannot read ") + item.home_list);
            fs.remove(item.text_file);
            return result;
        }
    }
    // Read again: the home page list may be this very file.
    bool read_ok = fs.read(item.site_list, raw);
    std::string list = page_list_text(raw);
    // Has to come before the page entry goes in, because that brings an "@@EOY" with an empty line
    // of its own, which would be removed as well. One with no empty line after it doesn't match
    // and stays.
    replace_all(list, "@@EOY\r\n\r\n", "");
    insert_entry(list, entry);
    // The extra line end leaves two empty lines between this page entry and what follows.
    replace_all(list, kMark2, std::string(kMark2) + page_entry(item) + std::string(kCrLf));
    if (!read_ok || fs.write(item.site_list, list) == WriteResult::kFailed) {
        reporter.message(nullptr, (read_ok ? "Cannot write " : "Cannot read ") + item.site_list);
        // With a home page list that is also the site list, this puts back the bytes from before
        // both edits.
        if (!item.home_list.empty()) fs.write(item.home_list, home_old);
        fs.remove(item.text_file);
        return result;
    }

    // The files are complete by now, so a failure is only reported and the item still counts as
    // written.
    if (!fs.change_dir(item.site_dir)) {
        reporter.message(nullptr, "Cannot enter the site directory " + item.site_dir);
    }
    result.written = true;
    result.site_dir = item.site_dir;
    if (!item.home_list.empty()) result.to_edit.push_back(item.home_list);
    result.to_edit.push_back(item.site_list);
    result.to_edit.push_back(item.text_file);
    return result;
}

}  // namespace lom
