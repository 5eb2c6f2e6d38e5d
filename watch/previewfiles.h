// What the preview server answers: files below the output directories, and the files beside
// them that their pages link to, as the link check finds them; HTML with the
// reload script added, server pages as plain text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace lom {

/// The directories the preview shows, full paths ending with the separator; an empty one is
/// not served.
struct PreviewDirs {
    PreviewDirs() = default;
    PreviewDirs(std::string primary_dir, std::string asp_dir, std::string site_dir = {})
        : primary(std::move(primary_dir)), asp(std::move(asp_dir)), site(std::move(site_dir)) {}

    std::string primary;
    /// The server-page directory, shown read-only as text below kAspPrefix.
    std::string asp;
    /// The site directory: where a page's link leads out of `primary`, the file the link
    /// check finds for it is served if it lies below this one.
    std::string site;
};

/// Paths below this prefix are the preview's own (the reload events, the server pages).
inline constexpr std::string_view kPreviewPrefix = "/_lom/";
inline constexpr std::string_view kAspPrefix = "/_lom/asp/";
inline constexpr std::string_view kEventsPath = "/_lom/events";
inline constexpr std::string_view kWorkerPath = "/_lom/reload.js";

struct PreviewReply {
    int status = 404;
    std::string content_type = "text/plain";
    std::string body = "Not found\n";
    /// Where a 301 points (a directory asked for without its closing "/").
    std::string location;
};

/// The files that links of the pages below `dirs.primary` lead to outside it, found as the
/// link check finds them (from the page's own directory), each by the path a browser asks
/// for it (decoded, without its first "/"): only files below `dirs.site` that are not
/// below `dirs.primary`.
using LinkedFiles = std::map<std::string, std::string>;
LinkedFiles linked_files(const PreviewDirs& dirs);
/// False when no file that linked_files() could name for `target` is there: none below a
/// directory above `dirs.primary` up to `dirs.site` has its path. Spares the reading of every
/// page for a miss such as "/favicon.ico".
bool may_be_linked(const PreviewDirs& dirs, std::string_view target);

/// The answer to a GET of `target`, the request target as the client sent it (path, then
/// "?query" perhaps). Anything that would leave its directory ("..", an encoded slash or
/// backslash, a symbolic link leading out) is 404, and nothing outside it is opened.
/// `generation` is the number of the last build, which the reload script starts from. A path
/// that names no file below `primary` is looked up in `linked` where given.
PreviewReply preview_answer(const PreviewDirs& dirs, std::string_view target,
                            std::uint64_t generation, const LinkedFiles* linked = nullptr);

/// The script of the worker that the pages of a browser share: it holds the one stream of
/// "?builds" and tells each page every build's number.
std::string reload_worker();

/// The page with the reload script put before its last "</body>" (at its end without one).
std::string inject_reload(std::string html, std::uint64_t generation);

/// The media type a file name's extension stands for.
std::string_view content_type_of(std::string_view name);

}  // namespace lom
