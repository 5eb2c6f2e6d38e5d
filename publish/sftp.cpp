// SFTP through OpenSSH's own client in batch mode: it renames over an existing file with the
// server's atomic rename (posix-rename@openssh.com), and it reads the user's SSH configuration
// (host aliases, keys, agent, jump hosts) and known_hosts as the user's ssh does.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <set>

#include "base/children.h"
#include "publish/transport.h"

namespace lom {

namespace {

/// One argument of an sftp batch line. Unquoted, with every character of sftp's own syntax
/// (blanks, quotes, "\\", the pattern characters of put's local name) after a "\\": within
/// quotes sftp would keep a pattern's "\\".
std::string quoted(const std::string& s) {
    std::string q;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || u >= 0x80 || c == '/' || c == '.' || c == '_' || c == '-')) {
            q += '\\';
        }
        q += c;
    }
    return q;
}

/// A remote name as an argument; one relative to the login folder begins with "./", so that
/// no name reads as an option.
std::string remote_arg(const std::string& remote) {
    return quoted(remote.empty() || remote.front() == '/' ? remote : "./" + remote);
}

std::string parent_of(const std::string& remote) {
    const std::size_t slash = remote.rfind('/');
    if (slash == std::string::npos || slash == 0) return {};
    return remote.substr(0, slash);
}

struct Command {
    enum class Kind { kOther, kPut, kRename, kRemove };
    Kind kind = Kind::kOther;
    std::size_t index = 0;
};

/// One sftp client and its connection.
struct Lane {
    Children* children = nullptr;
    std::size_t child = 0;
    std::string out_text, err_text;
    std::deque<Command> commands;  // sent, not yet seen to begin
    Command current;
    bool have_current = false;
    bool connected = false;       // it began a command: the login is done
    std::deque<std::size_t> fed;  // uploads fed and not yet confirmed, in order
    bool marked = false;          // a marker follows its last command
    bool exited = false;
    std::set<std::string> made_dirs;

    void queue(const std::string& line, Command c) {
        children->write(child, line + "\n");
        commands.push_back(c);
    }
    bool input_open() const { return children->input_open(child); }
    bool input_pending() const { return children->input_pending(child); }
    void close_input() { children->close_input(child); }
};

class SftpTransport : public Transport {
  public:
    SftpTransport(const Destination& d, std::vector<std::string> command)
        : d_(d), command_(std::move(command)) {
        if (command_.empty()) command_ = {"sftp"};
    }

    bool run(const std::vector<Upload>& uploads, const std::vector<std::string>& removals,
             TransferEvents& events, std::string* failure) override;

  private:
    std::vector<std::string> arguments() const;
    bool start(Children& children, Lane& lane, std::string* failure);
    /// Removes a temporary file that a failed upload left, over a connection of its own.
    bool remove_left(const std::string& tmp) const;
    std::string failure_of(const Lane& lane, const std::vector<Upload>& uploads,
                           const std::vector<std::string>& removals) const;

    Destination d_;
    std::vector<std::string> command_;
};

std::vector<std::string> SftpTransport::arguments() const {
    std::vector<std::string> args = command_;
    // Batch mode would forbid the terminal prompt for a password or passphrase; the first
    // value of an option counts, so this comes before -b. An unknown or changed host key
    // refuses; none is ever added on trust.
    args.insert(args.end(), {"-o", "BatchMode=no", "-o", "StrictHostKeyChecking=yes"});
    if (d_.port != 0) {
        args.push_back("-P");
        args.push_back(std::to_string(d_.port));
    }
    args.push_back("-b");
    args.push_back("-");
    args.push_back("--");
    args.push_back(d_.user.empty() ? d_.host : d_.user + "@" + d_.host);
    return args;
}

/// How a client starts: found on PATH, and in a group of its own, so that Ctrl-C stops the
/// publish after the current file rather than the client in the middle of it.
ChildOptions client_options() {
    ChildOptions o;
    o.search_path = true;
    o.own_group = true;
    return o;
}

bool SftpTransport::start(Children& children, Lane& lane, std::string* failure) {
    const std::vector<std::string> args = arguments();
    std::string why;
    const std::optional<std::size_t> child = children.start(args, client_options(), &why);
    if (!child) {
#ifdef _WIN32
        *failure = "Cannot start " + args[0] +
                   " (the OpenSSH client, an optional feature of Windows): " + why;
#else
        *failure =
            "Cannot start " + args[0] + " (the OpenSSH client, Debian's openssh-client): " + why;
#endif
        return false;
    }
    lane.children = &children;
    lane.child = *child;
    return true;
}

bool SftpTransport::remove_left(const std::string& tmp) const {
    Children children;
    ChildOptions options = client_options();
    options.discard_output = true;
    std::string why;
    const std::optional<std::size_t> child = children.start(arguments(), options, &why);
    if (!child) return false;
    children.write(*child, "rm " + remote_arg(tmp) + "\n");
    const bool written = children.input_open(*child) && !children.input_pending(*child);
    children.close_input(*child);
    return children.wait_exit(*child) && written;
}

/// The client's messages, one after the other; the mkdir of a folder that is there is no news.
std::string answer_of(const std::string& text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("remote mkdir", 0) == 0) continue;
        if (!out.empty()) out += "; ";
        out += line;
    }
    return out.empty() ? "the connection ended" : out;
}

std::string SftpTransport::failure_of(const Lane& lane, const std::vector<Upload>& uploads,
                                      const std::vector<std::string>& removals) const {
    const std::string& where = d_.address;
    const std::string said = answer_of(lane.err_text);
    if (said.find("Host key verification failed") != std::string::npos) {
        return where +
               ": the server's host key is unknown or has changed, so lom does not trust it. "
               "Check the key with the server's owner and add it to ~/.ssh/known_hosts (one "
               "connection with ssh asks), then publish again. (" +
               said + ")";
    }
    if (!lane.have_current) return "Cannot connect to " + where + ": " + said;
    const Command& c = lane.current;
    switch (c.kind) {
        case Command::Kind::kPut:
        case Command::Kind::kRename: {
            const std::string tmp = temporary_remote(uploads[c.index].remote);
            std::string f = "Cannot send " + uploads[c.index].local + " to " + where + ": " + said;
            if (!remove_left(tmp)) {
                f += " (its temporary file " + tmp +
                     " may remain on the server; the next publish replaces it)";
            }
            return f;
        }
        case Command::Kind::kRemove:
            return "Cannot remove " + removals[c.index] + " from " + where + ": " + said;
        case Command::Kind::kOther:
            break;
    }
    return "Cannot publish to " + where + ": " + said;
}

bool SftpTransport::run(const std::vector<Upload>& uploads,
                        const std::vector<std::string>& removals, TransferEvents& events,
                        std::string* failure) {
    // Two connections: each file costs a rename more than a plain put, and a second client
    // sends while the first waits for its server. The second starts once the first has logged
    // in, so that two prompts for a password never share the terminal.
    const std::size_t lanes_wanted = uploads.size() > 1 ? 2 : 1;
    Children children;
    std::vector<Lane> lanes(1);
    lanes.reserve(lanes_wanted);
    if (!start(children, lanes[0], failure)) return false;

    std::size_t next = 0;              // the next upload to feed
    std::deque<std::size_t> returned;  // fed to a client that never logged in
    std::size_t unconfirmed_assets = 0;
    for (const Upload& u : uploads) unconfirmed_assets += u.page ? 0 : 1;
    std::size_t confirmed = 0, removals_fed = 0;
    bool stopping = false;
    std::string first_failure;
    bool failure_about_file = false;

    auto feed_upload = [&](Lane& lane, std::size_t i) {
        const Upload& u = uploads[i];
        // Folders first, each once a connection; one that is there already is no failure.
        std::vector<std::string> dirs;
        for (std::string dir = parent_of(u.remote); !dir.empty() && lane.made_dirs.count(dir) == 0;
             dir = parent_of(dir)) {
            dirs.push_back(dir);
        }
        for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
            lane.made_dirs.insert(*it);
            lane.queue("-mkdir " + remote_arg(*it), {});
        }
        const std::string tmp = remote_arg(temporary_remote(u.remote));
#ifdef _WIN32
        // Windows' sftp takes "/" in a local name; a "\\" would be one of its escapes.
        std::string local = u.local;
        std::replace(local.begin(), local.end(), '\\', '/');
        lane.queue("put " + quoted(local) + " " + tmp, {Command::Kind::kPut, i});
#else
        lane.queue("put " + quoted(u.local) + " " + tmp, {Command::Kind::kPut, i});
#endif
        lane.queue("rename " + tmp + " " + remote_arg(u.remote), {Command::Kind::kRename, i});
        lane.fed.push_back(i);
        lane.marked = false;
    };
    auto ready_for_more = [](const Lane& lane) {
        if (lane.fed.empty()) return true;
        return lane.fed.size() == 1 && lane.have_current &&
               lane.current.kind == Command::Kind::kRename &&
               lane.current.index == lane.fed.front();
    };
    auto feed = [&] {
        for (std::size_t k = 0; k < lanes.size(); ++k) {
            Lane& lane = lanes[k];
            if (!lane.input_open()) continue;
            // The next file goes to the client once the file before it is being renamed: it
            // never waits for its next line, and a stop ends after the file being sent.
            while (!stopping && ready_for_more(lane)) {
                if (!returned.empty()) {
                    feed_upload(lane, returned.front());
                    returned.pop_front();
                } else if (next < uploads.size() &&
                           (!uploads[next].page || unconfirmed_assets == 0)) {
                    feed_upload(lane, next++);
                } else {
                    break;
                }
            }
            const bool uploads_done = confirmed == uploads.size();
            if (!stopping && k == 0 && uploads_done) {
                while (removals_fed < removals.size()) {
                    lane.queue("rm " + remote_arg(removals[removals_fed]),
                               {Command::Kind::kRemove, removals_fed});
                    ++removals_fed;
                }
            }
            const bool finished = stopping || (uploads_done && removals_fed == removals.size());
            if (!finished && !lane.fed.empty() && !lane.marked &&
                (next == uploads.size() || ready_for_more(lane)) && returned.empty()) {
                // The last rename fed is only known done when the client begins the line after
                // it: a line that does nothing on the server.
                lane.queue("lpwd", {});
                lane.marked = true;
            }
            if (finished && !lane.input_pending()) lane.close_input();
        }
    };
    auto finish = [&](Lane& lane, const Command& c) {
        if (c.kind == Command::Kind::kRename) {
            lane.fed.pop_front();
            ++confirmed;
            if (!uploads[c.index].page) --unconfirmed_assets;
            events.sent(c.index);
        }
        if (c.kind == Command::Kind::kRemove) events.removed(c.index);
    };
    auto on_line = [&](Lane& lane, const std::string& line) {
        // The client echoes each command as it begins it: the one before is done.
        if (line.rfind("sftp> ", 0) != 0 || lane.commands.empty()) return;
        if (lane.have_current) finish(lane, lane.current);
        lane.current = lane.commands.front();
        lane.commands.pop_front();
        lane.have_current = true;
        lane.err_text.clear();
        if (!lane.connected) {
            lane.connected = true;
            if (lanes.size() < lanes_wanted && !stopping) {
                lanes.emplace_back();
                std::string why;
                if (!start(children, lanes.back(), &why)) lanes.pop_back();
            }
        }
        if (lane.current.kind == Command::Kind::kPut) {
            events.starting(lane.current.index);
            if (!stopping && events.stop()) stopping = true;
        }
    };
    auto on_exit = [&](Lane& lane, bool clean) {
        lane.exited = true;
        lane.close_input();
        if (clean && lane.commands.empty()) {
            if (lane.have_current) finish(lane, lane.current);
            lane.have_current = false;
            return;
        }
        if (&lane != &lanes[0] && !lane.connected && lanes[0].connected && !lanes[0].exited) {
            // A server that takes one connection at a time: the first sends it all.
            for (std::size_t i : lane.fed) returned.push_back(i);
            lane.fed.clear();
            return;
        }
        // Of several clients that failed together, the one sending a file says the most.
        const bool about_file = lane.have_current && lane.current.kind != Command::Kind::kOther;
        if (first_failure.empty() || (about_file && !failure_about_file)) {
            first_failure = failure_of(lane, uploads, removals);
            failure_about_file = about_file;
        }
        stopping = true;
    };

    feed();
    while (children.running()) {
        // Now and then without news, to see whether the publish is to stop.
        const std::vector<ChildEvent> got = children.wait(std::chrono::milliseconds(200));
        if (got.empty() && !stopping && events.stop()) stopping = true;
        for (const ChildEvent& e : got) {
            Lane& lane = *std::find_if(lanes.begin(), lanes.end(),
                                       [&](const Lane& l) { return l.child == e.child; });
            switch (e.kind) {
                case ChildEvent::Kind::kErr:
                    lane.err_text += e.bytes;
                    break;
                case ChildEvent::Kind::kOut:
                    lane.out_text += e.bytes;
                    for (std::size_t nl; (nl = lane.out_text.find('\n')) != std::string::npos;) {
                        std::string line = lane.out_text.substr(0, nl);
                        lane.out_text.erase(0, nl + 1);
                        if (!line.empty() && line.back() == '\r') line.pop_back();
                        on_line(lane, line);
                    }
                    break;
                case ChildEvent::Kind::kEnded:
                    on_exit(lane, e.clean);
                    break;
            }
        }
        feed();
    }
    if (!first_failure.empty()) {
        *failure = first_failure;
        return false;
    }
    if (!stopping && (confirmed < uploads.size() || removals_fed < removals.size())) {
        *failure = "Cannot publish to " + d_.address + ": the sftp client ended early";
        return false;
    }
    return true;
}

}  // namespace

std::string temporary_remote(const std::string& remote) {
    const std::size_t slash = remote.rfind('/');
    const std::size_t cut = slash == std::string::npos ? 0 : slash + 1;
    return remote.substr(0, cut) + "." + remote.substr(cut) + ".lom-part";
}

std::unique_ptr<Transport> make_sftp_transport(const Destination& d,
                                               std::vector<std::string> command) {
    return std::make_unique<SftpTransport>(d, std::move(command));
}

}  // namespace lom
