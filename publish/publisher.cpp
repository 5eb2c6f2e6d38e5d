/*
 * Works out what a destination still needs and has it sent. The site's files are compared with the
 * record of earlier publishes; the differences become a plan of uploads and a list of removals,
 * and a transport, made only if there is work, carries them out. During the run a recorder updates
 * the record and the summary as each file is confirmed. The transport names files by index alone,
 * so both lists must keep their order until the run ends. The summary then gives the closing line.
 */
#include "publish/publisher.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include "base/fileinfo.h"
#include "base/reporter.h"
#include "publish/sitefiles.h"
#include "publish/state.h"
#include "publish/transport.h"

namespace lom {

namespace {

// An empty path leaves the name relative. The root is a case of its own because joining would give
// "//a.gif"; "/srv" and "img/a.gif" give "/srv/img/a.gif".
std::string remote_path(const Destination& d, const std::string& rel) {
    if (d.path.empty()) return rel;
    if (d.path == "/") return "/" + rel;
    return d.path + "/" + rel;
}

std::string count_text(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

struct Planned {
    SiteFile file;
    SentFile sent;  ///< with the hash of the bytes planned
};

/// Records each confirmed file at once and keeps the progress line.
class Recorder : public TransferEvents {
  public:
    Recorder(const std::vector<Planned>& plan, const std::vector<std::string>& removals,
             PublishState& state, Reporter& reporter, PublishSummary& summary)
        : plan_(plan), removals_(removals), state_(state), reporter_(reporter), s_(summary) {}

    void starting(std::size_t i) override {
        current_ = i;
        done_in_file_ = 0;
        show();
    }
    void sending(std::size_t i, std::uint64_t bytes) override {
        // A transport with several connections may report on a file other than the one shown,
        // whose bytes must not enter this line.
        if (i != current_) return;
        done_in_file_ = bytes;
        show();
    }
    void sent(std::size_t i) override {
        const Planned& p = plan_[i];
        // Counted before the check below: a file that changed on the way did go up, so it is in
        // the totals though not in the record.
        ++s_.sent;
        s_.bytes += p.file.size;
        done_in_file_ = 0;
        // What went up is what was read while it went; a file changed since it was planned
        // may have gone up in either form, so it is not recorded and goes up again.
        SiteFile now = p.file;
        std::string unread;
        // Size alone would miss an edit of the same length, so time and id are compared too. A
        // file that can no longer be examined counts as changed.
        if (!stamp_site_file(now, &unread) || now.size != p.sent.size ||
            now.mtime_ns != p.sent.mtime_ns || now.id != p.sent.id) {
            changed_ = true;
            reporter_.message(nullptr, p.file.local +
                                           " changed while it was sent; the next publish sends "
                                           "it again");
            return;
        }
        std::string why;
        // The call stands first so that recording is still tried after an earlier failure; the
        // flag only keeps the message from repeating.
        if (!state_.record_sent(p.file.remote, p.sent, &why) && !state_failed_) {
            state_failed_ = true;
            reporter_.message(nullptr, why);
        }
    }
    void removed(std::size_t j) override {
        ++s_.removed;
        std::string why;
        // The record knows files by their name below the destination, so this list holds those
        // names, at the same indexes as the full paths the transport got.
        if (!state_.record_removed(removals_[j], &why) && !state_failed_) {
            state_failed_ = true;
            reporter_.message(nullptr, why);
        }
    }
    // Once a cancel is seen the flag stays set. publish() needs it after the run, since a
    // transport returns true for a stop as well as for a finished run.
    bool stop() override {
        if (reporter_.cancel_requested()) s_.stopped = true;
        return s_.stopped;
    }
    bool changed() const { return changed_ || state_failed_; }

  private:
    void show() {
        if (current_ >= plan_.size()) return;
        reporter_.status(std::to_string(s_.sent) + "/" + std::to_string(plan_.size()) + " files, " +
                         size_text(s_.bytes + done_in_file_) + " of " +
                         size_text(s_.bytes_to_send) + ": " + plan_[current_].file.remote);
        reporter_.pump();
    }

    const std::vector<Planned>& plan_;
    const std::vector<std::string>& removals_;
    PublishState& state_;
    Reporter& reporter_;
    PublishSummary& s_;
    std::size_t current_ = static_cast<std::size_t>(-1);
    std::uint64_t done_in_file_ = 0;
    bool changed_ = false, state_failed_ = false;
};

}  // namespace

// Units are decimal: 999 stays in bytes, 1500 gives "1.5 KB" and 2500000 gives "2.5 MB".
std::string size_text(std::uint64_t bytes) {
    char buf[32];
    if (bytes >= 1000 * 1000) {
        std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / 1e6);
    } else if (bytes >= 1000) {
        std::snprintf(buf, sizeof buf, "%.1f KB", static_cast<double>(bytes) / 1e3);
    } else {
        std::snprintf(buf, sizeof buf, "%llu bytes", static_cast<unsigned long long>(bytes));
    }
    return buf;
}

std::string summary_line(const PublishSummary& s, const PublishOptions& o) {
    if (o.dry_run) {
        std::string line = count_text(s.to_send, "file", "files") + " to send (" +
                           size_text(s.bytes_to_send) + "), " + std::to_string(s.to_remove) +
                           " to remove";
        if (s.stale > 0 && !o.remove) {
            line += "; " + count_text(s.stale, "file", "files") +
                    " on the server the site no longer has (--delete removes them)";
        }
        return line;
    }
    if (!s.connected) {
        std::string line = "Nothing to send";
        if (s.stale > 0) {
            line += "; " + count_text(s.stale, "file", "files") +
                    " on the server the site no longer has (--delete removes them)";
        }
        return line;
    }
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.1f s", s.seconds);
    std::string line = count_text(s.sent, "file", "files") + " sent, " + std::to_string(s.removed) +
                       " removed, " + size_text(s.bytes) + " in " + secs;
    // The stale count dates from planning and does not fall as files are removed, so with --delete
    // it would announce files that are gone.
    if (s.stale > 0 && !o.remove) {
        line += "; " + count_text(s.stale, "file", "files") +
                " on the server the site no longer has (--delete removes them)";
    }
    return line;
}

PublishSummary publish(const PublishJob& job, Reporter& reporter,
                       const std::function<std::unique_ptr<Transport>()>& make_transport) {
    const auto t0 = std::chrono::steady_clock::now();
    PublishSummary s;
    const PublishOptions& o = job.options;
    PublishState state(job.state_file, job.destination.address);

    std::vector<SiteFile> files = site_files(publish_roots(job.site_dir), reporter);
    std::vector<Planned> plan;
    std::set<std::string> present;
    bool refreshed = false;
    for (SiteFile& f : files) {
        // Noted before the checks, so that a file skipped or unreadable below still belongs to the
        // site and is not taken for stale.
        present.insert(f.remote);
        const auto it = state.files().find(f.remote);
        const bool known = it != state.files().end();
        // Equal size, time and id pass for unchanged without reading the file; only a difference,
        // or --all, costs a hash.
        if (!o.all && known && it->second.size == f.size && it->second.mtime_ns == f.mtime_ns &&
            it->second.id == f.id) {
            continue;
        }
        // The stamp is older than the hash: a write between the two leaves a stamp that no longer
        // fits the file, which the recorder notices after sending.
        SentFile sent{f.size, f.mtime_ns, f.id, file_hash(f.local)};
        // An unreadable file fails the publish but does not hold up the others.
        if (sent.hash.empty()) {
            reporter.message(nullptr, "Cannot read " + f.local);
            s.ok = false;
            continue;
        }
        if (!o.all && known && it->second.hash == sent.hash && it->second.size == f.size) {
            // Rewritten with the same bytes (or touched): the server has it already.
            state.refresh(f.remote, sent);
            refreshed = true;
            continue;
        }
        plan.push_back({std::move(f), std::move(sent)});
    }
    std::vector<std::string> stale;
    // Only names in the record can become stale, so files that reached the server by other means
    // are not removed.
    for (const auto& [remote, sent] : state.files()) {
        if (present.count(remote) == 0) stale.push_back(remote);
    }
    s.stale = static_cast<int>(stale.size());
    std::vector<std::string> removals;
    if (o.remove) removals = stale;
    s.to_send = static_cast<int>(plan.size());
    s.to_remove = static_cast<int>(removals.size());
    for (const Planned& p : plan) s.bytes_to_send += p.file.size;

    // A dry run lists what a publish would remove, however many.
    if (o.dry_run) {
        for (const Planned& p : plan) s.to_send_names.push_back(p.file.remote);
        s.to_remove_names = removals;
        return s;
    }
    // Checked before connecting, so a refusal sends nothing either. The bound itself is allowed:
    // with 10, ten removals pass and eleven are refused.
    if (static_cast<int>(removals.size()) > o.max_deletes) {
        reporter.message(nullptr, "Refusing to remove " + std::to_string(removals.size()) +
                                      " files from " + job.destination.address +
                                      ", more than --max-deletes " + std::to_string(o.max_deletes) +
                                      " (see them with --dry-run; raise the bound to remove them)");
        s.ok = false;
        return s;
    }
    std::string why;
    if (plan.empty() && removals.empty()) {
        // Only new stamps for known contents are saved here; without them the next publish would
        // hash those files again.
        if (refreshed && !state.save(&why)) reporter.message(nullptr, why);
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return s;
    }

    std::vector<Upload> uploads;
    for (const Planned& p : plan) {
        uploads.push_back(
            {p.file.local, remote_path(job.destination, p.file.remote), p.file.size, p.file.page});
    }
    std::vector<std::string> remote_removals;
    for (const std::string& r : removals)
        remote_removals.push_back(remote_path(job.destination, r));

    std::unique_ptr<Transport> transport = make_transport();
    s.connected = true;
    Recorder recorder(plan, removals, state, reporter, s);
    std::string failure;
    const bool ran = transport->run(uploads, remote_removals, recorder, &failure);
    reporter.status("");
    if (!ran) {
        reporter.message(nullptr, failure);
        s.ok = false;
    }
    if (recorder.changed()) s.ok = false;
    if (s.stopped) {
        reporter.message(nullptr, "Stopped after " + count_text(s.sent, "file", "files") +
                                      "; the next publish goes on from there");
        s.ok = false;
    }
    // Saved after a failed or stopped run too, so that the files confirmed before it need not go
    // up again.
    if (!state.save(&why)) {
        reporter.message(nullptr, why);
        s.ok = false;
    }
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return s;
}

}  // namespace lom
