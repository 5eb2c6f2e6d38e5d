// Subcommands that keep running: watch rebuilds when an input changes, serve adds a local
// preview that reloads after each build.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>

#include "cli/common.h"
#include "watch/sitesession.h"
#include "watch/watchloop.h"
#ifdef LOM_PREVIEW
#include "watch/preview.h"
#else
#include "cli/helper.h"
#endif

namespace lom::cli {

namespace {

// Builds a site again and again as its inputs change, and can serve a preview of it. run_watch
// gives a WatchLoop a function that makes one build and returns its Summary, whose inputs are
// first trimmed of files the build itself wrote. Ctrl-C reaches the running loop and build through
// two global pointers, set only while loop.run() is under way. watch and serve share run_watch;
// without LOM_PREVIEW, serve passes its options to lom-serve instead.
struct WatchArgs {
    std::string dir;
    int interval = 500;
    int settle = 10;
    bool poll = false;
    int port = 8080;
};

// What a Ctrl-C reaches: the loop ends after its sleep or build, the build after its page.
std::atomic<WatchLoop*> g_loop{nullptr};
// Like g_loop, this points at a local of run_watch and owns nothing. It is null outside the run,
// and the signal handler tests for that.
std::atomic<Reporter*> g_build{nullptr};

extern "C" void on_watch_interrupt(int) {
    // Loaded once into a local, so that the test and the call see the same pointer even if
    // run_watch clears the global in between.
    if (WatchLoop* loop = g_loop.load()) loop->request_stop();
    if (Reporter* r = g_build.load()) r->request_cancel();
    // A second Ctrl-C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
    // Both signals go back to their default whichever arrived, so a SIGTERM after a Ctrl-C also
    // ends the program.
    std::signal(SIGTERM, SIG_DFL);
}

#ifdef LOM_PREVIEW
/// A directory of the summary as a full path; relative ones lie below the site directory.
std::string full_dir(const std::string& dir, const std::string& site) {
    // site has to end in a separator: with "/web/a/", "out/" becomes "/web/a/out/", while
    // "/srv/out/" stays as it is.
    if (dir.empty()) return site;
#ifdef _WIN32
    // "c:\web\" and "\\server\share\" are full paths, and so is "\web\" on the site's drive.
    if (dir[0] == '\\' || dir[0] == '/' || (dir.size() >= 2 && dir[1] == ':')) return dir;
    return site + dir;
#else
    return dir[0] == '/' ? dir : site + dir;
#endif
}
#endif

// Shortens a path for display: below "/web/a/", "/web/a/_html.txt" is shown as "_html.txt", and a
// path elsewhere is shown whole. The site directory itself gives an empty text, which callers have
// to expect.
std::string shown(const std::string& path, const std::string& site) {
    return path.compare(0, site.size(), site) == 0 ? path.substr(site.size()) : path;
}

/// What the watch looks at and how to end it, said once after the first build.
std::string watching_text(const Summary& s, const std::string& site_dir, bool serve) {
    std::string names;
    // Three names at most keep the line short: five inputs give three names and " and 2 more".
    // Without inputs the bracketed list is left out.
    const std::size_t shown_names = std::min<std::size_t>(s.inputs.size(), 3);
    for (std::size_t i = 0; i < shown_names; ++i) {
        names += (i == 0 ? "" : ", ") + shown(s.inputs[i], site_dir);
    }
    if (s.inputs.size() > shown_names) {
        names += " and " + std::to_string(s.inputs.size() - shown_names) + " more";
    }
    std::string text = "Watching " + std::to_string(s.inputs.size()) +
                       (s.inputs.size() == 1 ? " file" : " files") + " of " + site_dir;
    if (!names.empty()) text += " (" + names + ")";
    text += " and the settings; a change builds again.";
    if (serve) {
        // An empty primary_dir stands for the site directory and is shown by its path; one that
        // equals the site directory is shortened to nothing and replaced by words in the next
        // line.
        const std::string out = s.primary_dir.empty() ? site_dir : shown(s.primary_dir, site_dir);
        text += " The preview shows " + (out.empty() ? std::string("the site directory") : out) +
                "; open pages reload after each build.";
    }
    return text + " Press Ctrl-C to stop.";
}

int run_watch(const WatchArgs& args, [[maybe_unused]] bool serve) {
    StderrReporter reporter;
    // Declared before site, which is given a reference to the clock, so that it is destroyed after
    // it.
    const std::unique_ptr<Clock> clock = program_clock();
    SiteSession site(reporter, *clock);
    if (!site.open(args.dir)) return 1;
    const std::string site_dir = site.session().site_dir();
    const std::string settings_file = site.session().config_dir() + "settings.ini";

#ifdef LOM_PREVIEW
    // Stays null for a plain watch; the later steps test this pointer and not serve.
    std::unique_ptr<PreviewServer> server;
    if (serve) {
        server = std::make_unique<PreviewServer>();
        // Set before the server starts, so that requests arriving during the first build have a
        // directory to be answered from. The build then puts the real output directories in its
        // place.
        server->set_dirs({site_dir, {}});
        // Started ahead of the first build, so that a port in use ends the command before any page
        // is written.
        if (!server->start(args.port)) {
            reporter.message(nullptr, "Cannot listen on 127.0.0.1:" + std::to_string(args.port) +
                                          " (another program may use that port; --port 0 "
                                          "picks a free one)");
            return 1;
        }
#ifdef SIGPIPE
        // A browser that closes its connection while a page is being sent would otherwise end the
        // whole program, since that is what SIGPIPE does by default.
        std::signal(SIGPIPE, SIG_IGN);
#endif
        // The address is what serve gives, -q or not: with --port 0 nothing else tells it.
        std::cout << "Serving http://127.0.0.1:" << server->port() << "/" << std::endl;
    }
#endif

    WatchOptions options;
    options.interval = std::chrono::milliseconds(args.interval);
    options.settle = std::chrono::milliseconds(args.settle);
    options.poll = args.poll;
    options.site_dir = site_dir;
    // Named here without regard to what a build reports as its inputs, so that they do not depend
    // on how far a build got. The settings file must keep the spelling that the build function
    // compares with below.
    options.always = {site_dir + "_html.txt", site_dir + "_template.txt", settings_file,
                      site.session().config_dir() + "quiz.txt"};
    // Overwritten by each build, so the exit status is that of the last one.
    int status = 0;
    bool first = true;
    WatchLoop loop(options, reporter, [&](const std::vector<std::string>& changed) {
        if (!changed.empty() && !quiet()) {
            // Three changed files are shown as "_html.txt and 2 more". front() needs the test for
            // an empty list above.
            std::string what = shown(changed.front(), site_dir);
            if (changed.size() > 1) what += " and " + std::to_string(changed.size() - 1) + " more";
            std::cout << status_time() << " changed: " << what << std::endl;
        }
        // Has to come before the build, which would otherwise still run with the old settings.
        if (std::find(changed.begin(), changed.end(), settings_file) != changed.end()) {
            site.reload_settings();
        }
        // Emptied before the build, so that written() below lists the files of this build and not
        // those of earlier ones.
        site.clear_written();
        Summary s = site.session().build();
        reporter.end_progress();
        if (!quiet()) {
            std::cout << status_time() << " " << (s.status.empty() ? "the build stopped" : s.status)
                      << std::endl;
        }
        status = s.ok() ? 0 : 1;
        // Converted before the comparison below and before the loop receives the summary, so that
        // both work with the native paths.
        for (std::string& f : s.inputs) f = native_input_path(f, site_dir);
        // A file the build writes (the single document) is no edit of the user's.
        for (const std::string& w : site.written()) {
            // Left in the list, such a file would look changed after each build that writes it,
            // and the watch would keep setting itself off.
            s.inputs.erase(std::remove(s.inputs.begin(), s.inputs.end(), site.full_path(w)),
                           s.inputs.end());
        }
        // For the person at the terminal; a script that runs the watch knows what it watches.
        if (first) {
            first = false;
            if (is_terminal(2)) reporter.notice(watching_text(s, site_dir, serve));
        }
#ifdef LOM_PREVIEW
        if (server) {
            // A build that was stopped leaves the preview on the directories it had.
            if (!s.stopped) {
                // An empty asp_dir is passed on as empty; full_dir would turn it into the site
                // directory and so offer that as the server-page directory.
                server->set_dirs({full_dir(s.primary_dir, site_dir),
                                  s.asp_dir.empty() ? "" : full_dir(s.asp_dir, site_dir)});
            }
            // Comes after set_dirs, so that pages which reload are read from the new directories.
            // A build that wrote no page causes no reload.
            if (s.pages_written > 0) server->notify_build();
        }
#endif
        return s;
    });
    // The pointers are set before the handlers are installed. In the other order an early Ctrl-C
    // would find null, stop nothing and merely restore the default.
    g_loop.store(&loop);
    g_build.store(&reporter);
    std::signal(SIGINT, on_watch_interrupt);
    std::signal(SIGTERM, on_watch_interrupt);
    loop.run();
    // Cleared while the handlers are still installed: a signal from here on finds null and does
    // not touch a loop that has ended.
    g_loop.store(nullptr);
    g_build.store(nullptr);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
#ifdef LOM_PREVIEW
    if (server) server->stop();
#endif
    if (!quiet()) std::cout << status_time() << " watch ended" << std::endl;
    return status;
}

// The options keep references into args, so it has to live until parsing is done; the callers see
// to that with a shared pointer.
void add_watch_options(CLI::App* sub, WatchArgs& args) {
    sub->add_option("--interval", args.interval,
                    "Milliseconds between two looks at inputs that change notification does not "
                    "cover (network and virtual-machine shares, or all with --poll; default 500)")
        ->check(CLI::Range(1, 3600000));
    sub->add_option("--settle", args.settle,
                    "Milliseconds without a further change before the rebuild starts, so that "
                    "an editor's save of several writes gives one build (default 10)")
        ->check(CLI::Range(0, 3600000));
    sub->add_flag("--poll", args.poll,
                  "Look at every input each interval instead of using the system's change "
                  "notification");
    sub->add_option("DIR", args.dir, "Site directory (default: the current directory)");
}

}  // namespace

void register_watch_commands(CLI::App& app, Context& ctx) {
    // watch and serve have an object each, so that the options of one never show up in the other.
    auto wopt = std::make_shared<WatchArgs>();
    CLI::App* watch = app.add_subcommand(
        "watch",
        "Builds, then builds again whenever an input changes. Builds the site as \"lom build\" "
        "does, then watches every file the build read (page "
        "list, template, include and !++ files, settings.ini and quiz.txt of the configuration "
        "directory) and rebuilds when one has changed and the change has settled. It learns of "
        "changes from the system (inotify, ReadDirectoryChangesW) and compares each file's "
        "size and time stamp; on network and virtual-machine shares, where the system sees no "
        "change made elsewhere, it polls instead. Each build's messages go to standard error, "
        "its status line with the time to standard output; a file that disappears or cannot "
        "be read is reported once. Runs until Ctrl-C, which lets the page being written "
        "finish; the exit status is the last build's.");
    add_watch_options(watch, *wopt);
    watch->callback([wopt, &ctx] { ctx.exit_code = run_watch(*wopt, false); });

    auto sopt = std::make_shared<WatchArgs>();
    CLI::App* serve = app.add_subcommand(
        "serve",
        "Builds on every change and serves a preview that reloads itself. Does what \"lom "
        "watch\" does, plus a preview on http://127.0.0.1:PORT/ (this machine "
        "only): the primary output directory, and the server-page directory as plain text "
        "below /_lom/asp/. Open pages reload themselves after each build that wrote pages (a "
        "script is added to the HTML the preview sends, never to the files). Requests for "
        "anything outside these directories get 404.");
    serve->add_option("--port", sopt->port, "Port on 127.0.0.1 (default 8080; 0 picks a free one)")
        ->check(CLI::Range(0, 65535));
    add_watch_options(serve, *sopt);
#ifdef LOM_PREVIEW
    serve->callback([sopt, &ctx] { ctx.exit_code = run_watch(*sopt, true); });
#else
    serve->callback([sopt, &ctx] {
        // The numbers are passed even when they are the defaults, so that the values parsed here
        // are the ones that count.
        std::vector<std::string> args = {"serve",
                                         "--port",
                                         std::to_string(sopt->port),
                                         "--interval",
                                         std::to_string(sopt->interval),
                                         "--settle",
                                         std::to_string(sopt->settle)};
        if (sopt->poll) args.push_back("--poll");
        // The quiet setting belongs to this process and has to be handed to the helper as a word.
        if (quiet()) args.push_back("--quiet");
        // DIR goes last, behind "--", so that a name beginning with "-" is not taken for an
        // option.
        if (!sopt->dir.empty()) args.insert(args.end(), {"--", sopt->dir});
        ctx.exit_code = run_helper("lom-serve", args);
    });
#endif
}

}  // namespace lom::cli
