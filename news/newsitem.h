// Filing a news item: the news sites of the settings, "Do It!", and the text file and page
// list edits it makes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lom {

class FileSystem;
class Reporter;
class Settings;
struct NewsForm;
struct EmailFixOptions;

/// One site option of the news window.
struct NewsSite {
    std::string caption;
    std::string dir;        ///< below the news root, ending with the separator
    std::string label;      ///< shown when the option is chosen
    std::string home_dir;   ///< optional: a directory whose page list gets the entry too
    std::string highlight;  ///< optional: a name wrapped in a highlighter span in the text
    bool scratch = false;   ///< the "temp" option
};

/// The news roots and the site options, the "temp" option last.
struct NewsConfig {
    std::string root;     ///< "news.root"; the news directories lie below it
    std::string scratch;  ///< "news.scratch"; the "temp" option's site directory
    std::vector<NewsSite> sites;
};

/// Sites are "news.site.N.caption", ".dir", ".label", ".home" and ".highlight" for N from 1
/// to kMaxNewsSites; a site without ".dir" is reported and left out.
constexpr int kMaxNewsSites = 17;
NewsConfig news_config(const Settings& settings, Reporter& reporter);

/// The converter of the "Convert to HTML" window, text in and HTML out.
using TextConverter = std::function<std::string(std::string_view)>;

/// The "Convert to HTML" converter with the given check boxes: bytes in (UTF-8, else
/// Windows-1252), UTF-8 out.
TextConverter html_converter(const EmailFixOptions& options);

/// The article text as HTML, through the text converter (unchanged without one).
std::string makehtml(std::string_view text, const TextConverter& emailfixit);

/// An item with its paths formed, as `writenews` takes it.
struct NewsItem {
    std::string file_name, date, title, newspaper, byline, address, text;
    bool as_is = false;
    std::string highlight;
    std::string site_dir, text_file, site_list, home_list;
};

/// "!!1[date|file|title|byline|newspaper|address]".
std::string entry_line(const NewsItem& item);
/// The page entry that goes under ";inserthere2", ending with "@@EOY" and an empty line.
std::string page_entry(const NewsItem& item);

/// What "Do It!" did, for the window: after a write the process's current directory is the
/// site directory, the window closes and opens `to_edit` in the editor, in order.
struct NewsResult {
    bool written = false;
    std::string site_dir;
    std::vector<std::string> to_edit;
};

/// "Do It!": checks that a site is chosen and a file name given, then `newsdoit`.
NewsResult run_news_command(NewsForm& form, const NewsConfig& config, FileSystem& fs,
                            Reporter& reporter, const TextConverter& emailfixit);
/// Forms the item from the boxes and writes it unless its text file exists; either way the
/// home page directory is cleared. Nothing is written when a page list or the text folder is
/// missing.
NewsResult newsdoit(NewsForm& form, const NewsConfig& config, FileSystem& fs, Reporter& reporter,
                    const TextConverter& emailfixit);
/// Writes the text file and edits the page lists; a failed write undoes the earlier ones.
NewsResult writenews(const NewsItem& item, FileSystem& fs, Reporter& reporter,
                     const TextConverter& emailfixit);

}  // namespace lom
