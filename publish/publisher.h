// `lom publish`: sends to a destination what the site's builds changed since the last publish
// there, every remote file old or whole at any moment.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/destination.h"

namespace lom {

class Reporter;
class Transport;

struct PublishOptions {
    bool dry_run = false;
    /// Remove the remote files that went up earlier and that the site no longer has.
    bool remove = false;
    int max_deletes = 10;
    /// Send every file, whatever went up before.
    bool all = false;
};

struct PublishSummary {
    int sent = 0, removed = 0;
    int to_send = 0, to_remove = 0;
    /// Files that went up earlier and that the site no longer has, left on the server.
    int stale = 0;
    std::uint64_t bytes = 0, bytes_to_send = 0;
    double seconds = 0;
    bool connected = false;
    bool ok = true;
    bool stopped = false;
    /// A dry run's list: what would be sent and removed, as named below the destination.
    std::vector<std::string> to_send_names, to_remove_names;
};

/// Where a publish needs its collaborators. `transport` is only used when there is
/// something to send or remove; `reporter` gets the messages and the progress line.
struct PublishJob {
    std::string site_dir;    ///< ends with the separator
    std::string state_file;  ///< the state file's path
    Destination destination;
    PublishOptions options;
};

/// The publish. `make_transport` is called only when there is work.
PublishSummary publish(const PublishJob& job, Reporter& reporter,
                       const std::function<std::unique_ptr<Transport>()>& make_transport);

/// "12 files sent, 2 removed, 3.1 MB in 1.4 s" and its dry-run and nothing-to-send forms.
std::string summary_line(const PublishSummary& s, const PublishOptions& o);

/// "3.1 MB", "12 KB", "512 bytes".
std::string size_text(std::uint64_t bytes);

}  // namespace lom
