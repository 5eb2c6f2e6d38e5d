// What the preview server answers: files below the output directories only, HTML with the
// reload script added, server pages as plain text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lom {

/// The directories the preview shows, full paths ending with the separator; an empty one is
/// not served.
struct PreviewDirs {
    std::string primary;
    /// The server-page directory, shown read-only as text below kAspPrefix.
    std::string asp;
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

/// The answer to a GET of `target`, the request target as the client sent it (path, then
/// "?query" perhaps). Anything that would leave its directory ("..", an encoded slash or
/// backslash, a symbolic link leading out) is 404, and nothing outside it is opened.
/// `generation` is the number of the last build, which the reload script starts from.
PreviewReply preview_answer(const PreviewDirs& dirs, std::string_view target,
                            std::uint64_t generation);

/// The script of the worker that the pages of a browser share: it holds the one stream of
/// "?builds" and tells each page every build's number.
std::string reload_worker();

/// The page with the reload script put before its last "</body>" (at its end without one).
std::string inject_reload(std::string html, std::uint64_t generation);

/// The media type a file name's extension stands for.
std::string_view content_type_of(std::string_view name);

}  // namespace lom
