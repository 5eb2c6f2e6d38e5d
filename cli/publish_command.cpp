// `lom publish`: what the builds changed goes to the site's server. The sending itself runs in
// lom-publish, the one program that loads libcurl.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/common.h"
#ifdef LOM_PUBLISHER
#include "base/console.h"
#include "publish/publisher.h"
#include "publish/transport.h"
#include "shell/destination.h"
#include "shell/launch.h"
#include "shell/lists.h"
#else
#include "cli/helper.h"
#endif

namespace lom::cli {

namespace {

// Publishes a site, or starts the program that does: LOM_PUBLISHER chooses between two versions of
// run_publish, while register_publish_command declares the same options for both. The sending
// version takes the address from --to or the site's FTP list entry, parses it into a Destination,
// fills a PublishJob and calls publish with a reporter and a function that makes the transport.
// The other version spells the parsed options out again as words for lom-publish. A new option
// therefore has to be added here, to the registration and to both versions.
struct PublishArgs {
    std::string dir, to;
    bool dry_run = false, remove = false, all = false, quiet = false;
    /// Lines for the desktop program on standard output ("status ...", "message ...",
    /// "summary ...", "password WHO" answered by a line on standard input).
    bool for_desktop = false;
    int max_deletes = 10;
};

#ifdef LOM_PUBLISHER
/// Asks on the terminal, without echo; empty when there is no terminal to ask on.
std::string ask_password(const Destination& d) {
    // The user part is left out together with its "@" when the address names none: user u on host
    // h gives "Password for u@h: ", no user gives "Password for h: ".
    return ask_unseen("Password for " + (d.user.empty() ? "" : d.user + "@") + d.host + ": ");
}

/// The desktop program's password dialog, through the pipes it started this program with.
std::string ask_desktop(const Destination& d) {
    const std::string who = (d.user.empty() ? "" : d.user + "@") + d.host;
    // std::endl flushes, which is needed here: the next line waits for an answer, and the other
    // side cannot give one to a request still sitting in the buffer.
    std::cout << "password " << who << std::endl;
    std::string password;
    // At the end of input the password stays empty, which the caller cannot tell from an empty
    // answer.
    std::getline(std::cin, password);
    return password;
}

/// What the desktop program shows: one line a report, the kind first.
class DesktopLines : public Reporter {
  public:
    // The reporter given here is asked about cancelling and nothing else. Messages are not passed
    // on to it, so this class keeps a count of its own.
    explicit DesktopLines(const Reporter& cancel) : cancel_(cancel) {}
    void message(const Origin* origin, std::string_view text) override {
        ++messages_;
        line("message", format_message(origin, text));
    }
    void status(std::string_view text) override { line("status", text); }
    bool cancel_requested() const override { return cancel_.cancel_requested(); }
    int messages() const { return messages_; }

    static void line(std::string_view kind, std::string_view text) {
        // One report has to stay one line for the reader of the pipe, so line breaks inside the
        // text become spaces: "a\nb" is sent as "a b".
        std::string one(text);
        for (char& c : one) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        // Flushed line by line, so that progress arrives while the publish runs and not in one
        // block at its end.
        std::cout << kind << ' ' << one << std::endl;
    }

  private:
    const Reporter& cancel_;
    int messages_ = 0;
};

/// The command's reporter, with the progress line left out when asked.
class QuietProgress : public Reporter {
  public:
    // Messages pass through even when quiet is set, so the inner reporter's count stays complete
    // and can decide the exit status. The inner reporter is not owned and must outlive this
    // object.
    QuietProgress(Reporter& inner, bool quiet) : inner_(inner), quiet_(quiet) {}
    void message(const Origin* origin, std::string_view text) override {
        inner_.message(origin, text);
    }
    void status(std::string_view text) override {
        if (!quiet_) inner_.status(text);
    }
    bool cancel_requested() const override { return inner_.cancel_requested(); }

  private:
    Reporter& inner_;
    bool quiet_;
};

int run_publish(const PublishArgs& a) {
    SiteCommand cmd(a.dir);
    if (!cmd.ok()) return 1;
    StderrReporter& reporter = cmd.reporter();
    Session& session = cmd.session();
    const std::string site_dir = session.site_dir();
    RealFileSystem disk;

    // --to wins over the list. An entry whose command is something other than an address counts as
    // no destination and leads to the message below.
    std::string address = a.to;
    if (address.empty()) {
        const FtpMatch m = find_ftp_entry(loadftplist(disk, session.config_dir()), site_dir);
        if (m.match && is_destination(m.command_template)) address = m.command_template;
    }
    if (address.empty()) {
        reporter.message(nullptr, site_dir +
                                      " has no destination: give one with --to URL, or make "
                                      "its FTP list entry an sftp://, ftps:// or ftp:// "
                                      "address");
        return 1;
    }
    std::string why;
    const std::optional<Destination> d = parse_destination(address, &why);
    // The code below dereferences d freely, which this return makes valid.
    if (!d) {
        reporter.message(nullptr, why);
        return 1;
    }
    // Said to the one at the terminal; a script's output stays the summary and the messages.
    if (d->scheme == Destination::Scheme::kFtp && !a.quiet && !a.dry_run && is_terminal(2)) {
        std::cerr << "lom: " << d->address
                  << " is plain FTP: the password and the files cross the network unencrypted\n";
    }
    PublishJob job;
    job.site_dir = site_dir;
    // The file name is appended directly, so config_dir() has to end in a separator.
    job.state_file = session.config_dir() + "published.txt";
    job.destination = *d;
    job.options.dry_run = a.dry_run;
    job.options.remove = a.remove;
    job.options.max_deletes = a.max_deletes;
    job.options.all = a.all;

    const std::vector<std::string> sftp = setting_command(session.settings(), "sftp", "sftp");
    QuietProgress quiet(reporter, a.quiet);
    DesktopLines desktop(reporter);
    // The two wrappers are unrelated classes, so one arm is cast to the base class to give the
    // expression a common type. Both wrap the same reporter, and just one of them is used.
    Reporter& shown = a.for_desktop ? static_cast<Reporter&>(desktop) : quiet;
    // The password function is handed over uncalled, so the user is asked when the transport wants
    // a password and not before; the SFTP branch has none. It refers to d and a, not to anything
    // of this lambda, and so stays valid inside the returned transport until run_publish ends.
    const PublishSummary s = publish(job, shown, [&]() -> std::unique_ptr<Transport> {
        if (d->scheme == Destination::Scheme::kSftp) return make_sftp_transport(*d, sftp);
        return make_ftp_transport(
            *d, [&] { return a.for_desktop ? ask_desktop(*d) : ask_password(*d); });
    });
    if (a.for_desktop) {
        // A publish that broke off after three files still gets its summary, along with status 1;
        // one that failed with nothing sent or removed has its message alone.
        const bool any = s.ok || s.sent > 0 || s.removed > 0;
        if (any) DesktopLines::line("summary", summary_line(s, job.options));
        // Both counts matter: desktop holds the messages of publish itself, reporter those given
        // to it directly.
        return s.ok && desktop.messages() == 0 && reporter.messages() == 0 ? 0 : 1;
    }
    reporter.end_progress();
    if (a.dry_run) {
        // The names are the result of a dry run, so --quiet does not hold them back, nor the
        // summary that follows.
        for (const std::string& n : s.to_send_names) std::cout << "send " << n << '\n';
        for (const std::string& n : s.to_remove_names) std::cout << "remove " << n << '\n';
    }
    // A publish that failed before it sent anything has no summary beside its message.
    const bool any = s.ok || s.sent > 0 || s.removed > 0;
    if ((!a.quiet && any) || a.dry_run) std::cout << summary_line(s, job.options) << '\n';
    return s.ok && reporter.messages() == 0 ? 0 : 1;
}
#else
int run_publish(const PublishArgs& a) {
    // The subcommand comes first because the helper parses the same command line as lom does and
    // requires one.
    std::vector<std::string> args = {"publish"};
    // Left out when empty, so that the helper looks the address up in the FTP list.
    if (!a.to.empty()) args.insert(args.end(), {"--to", a.to});
    if (a.dry_run) args.push_back("--dry-run");
    if (a.remove) args.push_back("--delete");
    if (a.all) args.push_back("--all");
    if (a.quiet) args.push_back("--quiet");
    if (a.for_desktop) args.push_back("--for-desktop");
    // Passed even when the user did not give it, so the limit in force is the one parsed here.
    args.insert(args.end(), {"--max-deletes", std::to_string(a.max_deletes)});
    // The "--" keeps a directory such as "-old" from being read as an option, which is why it and
    // DIR have to come last.
    if (!a.dir.empty()) args.insert(args.end(), {"--", a.dir});
    return run_helper("lom-publish", args);
}
#endif

}  // namespace

void register_publish_command(CLI::App& app, Context& ctx) {
    // Shared with the callback, because the options write into this object during parsing, after
    // this function has returned.
    auto a = std::make_shared<PublishArgs>();
    CLI::App* publish = app.add_subcommand(
        "publish",
        "Sends the files the site's builds changed since its last publish to its server: "
        "every file of the folders the pages are written into (pictures and styles too; not "
        "the page lists, templates and lists, names beginning with \"_\" and ending in "
        "\".txt\", nor hidden names). The destination is the site's FTP list entry when its "
        "command is an sftp://, ftps:// (TLS) or ftp:// (unencrypted) address, or --to. Each "
        "file goes up under a temporary name and is renamed over the old one once whole. "
        "Passwords come from ~/.netrc, SSH keys and the agent, or a prompt; SSH host keys "
        "must be in known_hosts. Exit status 1 on any failure.");
    publish->add_option("--to", a->to, "Publish to this address for this run only");
    publish->add_flag("--dry-run", a->dry_run, "List what would be sent and removed; send nothing");
    publish->add_flag("--delete", a->remove,
                      "Remove from the server the files that went up earlier and that the site "
                      "no longer has");
    publish
        ->add_option("--max-deletes", a->max_deletes,
                     "Refuse to remove more files than this (default 10)")
        ->check(CLI::NonNegativeNumber);
    publish->add_flag("--all", a->all, "Send every file, changed or not");
    publish->add_flag("--quiet", a->quiet, "No progress line and no summary");
    // The empty group name hides the option from the help text; it still parses.
    publish->add_flag("--for-desktop", a->for_desktop)->group("");
    publish->add_option("DIR", a->dir, "Site directory (default: the current directory)");
    publish->callback([a, &ctx] { ctx.exit_code = run_publish(*a); });
}

}  // namespace lom::cli
