// `lom check`: the internal links and pictures of the written pages that name no file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lom {

class FileSystem;
class Reporter;

/// A page to check.
struct CheckPage {
    /// The page file as the build wrote it (relative to the site directory, or absolute).
    std::string path;
    /// The output directory the page lies in, ending with the separator (empty: the site
    /// directory); a target beginning with "/" is looked up below it.
    std::string root;
    /// The page-list file and line of the page's entry, where known (line 0: unknown).
    std::string list_file;
    int line = 0;
};

/// Every target that markup names: href, src, background, poster, an object's data, a Flash
/// movie's param, and the images a swap's mouse handlers load; each once, in document order.
/// A link whose mouse handler sets its own address (the hidden mail link) is left out.
std::vector<std::string> page_targets(std::string_view html);

/// True for a target inside the site: no scheme ("http:", "mailto:", "javascript:"), no
/// "//host", not only a fragment, no server-script text, not empty.
bool is_internal(std::string_view target);

/// The file a target names, relative to the page's directory `page_dir` (ending with the
/// separator, or empty) or, beginning with "/", to `root`: query and fragment dropped, "%XX"
/// decoded, "\" read as "/". Empty when the target names the page itself.
std::string target_file(std::string_view target, const std::string& page_dir,
                        const std::string& root);

struct CheckResult {
    int pages = 0;   ///< pages read
    int broken = 0;  ///< targets reported
};

/// Reports "PAGE: TARGET does not resolve" (at the page-list line where known) for each
/// internal target of each page that names no existing file or directory.
CheckResult check_pages(const FileSystem& fs, const std::vector<CheckPage>& pages,
                        Reporter& reporter);

/// True for the file names whose pages are HTML: ".htm", ".html" and ".asp".
bool is_html_page(std::string_view path);

/// The HTML pages among the files a build wrote, each with the output directory (of `dirs`,
/// as the build named them) it lies in.
std::vector<CheckPage> html_pages(const std::vector<std::string>& written,
                                  const std::vector<std::string>& dirs);

}  // namespace lom
