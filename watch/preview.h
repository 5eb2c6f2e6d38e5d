// `lom serve`: the local preview of the written site, on 127.0.0.1 only, whose open pages
// reload themselves after each build. A connection holds a worker only while its request is
// answered (or its reload stream is open): one thread waits for the heads of requests and on
// idle connections, so clients that are slow or say nothing cost no worker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "watch/previewfiles.h"

namespace lom {

class PreviewServer {
  public:
    /// Reload streams open at once: one a page open in the browser. A stream past them is
    /// told to come back in a few seconds, and pages are still answered.
    static constexpr std::size_t kMaxStreams = 256;

    explicit PreviewServer(std::size_t max_streams = kMaxStreams);
    /// Stops the server when it runs.
    ~PreviewServer();
    PreviewServer(const PreviewServer&) = delete;
    PreviewServer& operator=(const PreviewServer&) = delete;

    /// Listens on 127.0.0.1 at `port` (0: a free port the system picks) and answers from a
    /// thread of its own; false when the port cannot be had.
    bool start(int port);
    /// The port listened on; 0 before start().
    int port() const;
    /// Serves these directories from now on. An empty `site` keeps the site directory named
    /// before; the first call names it with its primary directory if not otherwise (the
    /// site directory is served until its first build).
    void set_dirs(PreviewDirs dirs);
    /// Counts a build and tells every open page to reload.
    void notify_build();
    std::uint64_t generation() const;
    /// Ends open reload streams and the server; waits for its thread.
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lom
