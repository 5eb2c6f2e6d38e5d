// The link check: build, then read every page written and report the internal links and
// pictures that name no file.
#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <iostream>

#include "cli/common.h"
#ifdef LOM_LINKCHECK
#include "check/linkcheck.h"
#include "watch/sitesession.h"
#else
#include "cli/helper.h"
#endif

namespace lom::cli {

namespace {

#ifdef LOM_LINKCHECK
// A signal handler receives no context of its own, so the running build's reporter is reached
// through this global. Null means that no build is under way.
std::atomic<Reporter*> g_check_target{nullptr};

// The first interrupt asks the build to cancel and restores the default action, so a second one
// ends the process at once.
extern "C" void on_check_interrupt(int) {
    if (Reporter* r = g_check_target.load()) r->request_cancel();
    std::signal(SIGINT, SIG_DFL);
}

int run_check(const std::string& dir) {
    StderrReporter reporter;
    const std::unique_ptr<Clock> clock = program_clock();
    // The pages to read are the ones the build writes, whatever else the directories hold.
    SiteSession site(reporter, *clock);
    if (!site.open(dir)) return 1;

    // The pointer is set before the handler is installed, and cleared before the default action
    // returns. The reporter is local to run_check, so the global must not keep its address after
    // the build.
    g_check_target.store(&reporter);
    std::signal(SIGINT, on_check_interrupt);
    const Summary s = site.session().build();
    g_check_target.store(nullptr);
    std::signal(SIGINT, SIG_DFL);
    reporter.end_progress();
    // A build that stopped without being cancelled prints no status line.
    if (!quiet() && !s.status.empty() && (!s.stopped || s.cancelled)) {
        std::cout << s.status << '\n';
    }
    if (s.cancelled) return 1;

    RealFileSystem disk;
    // Written paths may be relative to the site directory, so this separate file system has to
    // stand there before the pages are read.
    disk.change_dir(site.session().site_dir());
    std::vector<CheckPage> pages =
        html_pages(site.written(), {s.primary_dir, s.asp_dir, s.htm_dir});
    // Messages name the page-list line of each page's entry.
    for (CheckPage& page : pages) {
        for (const WrittenPage& w : s.pages) {
            if (w.path == page.path) {
                page.list_file = w.list_file;
                page.line = w.line;
            }
        }
    }
    const CheckResult r = check_pages(disk, pages, reporter);
    if (!quiet()) {
        std::cout << r.pages << (r.pages == 1 ? " page" : " pages") << " checked, ";
        if (r.broken == 0) {
            std::cout << "every internal link and picture resolves\n";
        } else {
            std::cout << r.broken << (r.broken == 1 ? " target does" : " targets do")
                      << " not resolve\n";
        }
    }
    // Broken targets and unreadable pages go through the same reporter as the build, so the
    // message count covers them and r.broken needs no test of its own.
    return s.ok() && reporter.messages() == 0 ? 0 : 1;
}
#else
// Without the link checker built in, the work is passed to the lom-check helper, whose result
// becomes the exit status.
int run_check(const std::string& dir) {
    std::vector<std::string> args = {"check"};
    if (quiet()) args.push_back("--quiet");
    // The "--" ends the options, so a directory named "-old" is taken as a directory.
    if (!dir.empty()) args.insert(args.end(), {"--", dir});
    return run_helper("lom-check", args);
}
#endif

}  // namespace

void register_check_commands(CLI::App& app, Context& ctx) {
    auto dir = std::make_shared<std::string>();
    CLI::App* check = app.add_subcommand(
        "check",
        "Builds, then reports internal links and pictures that name no file. Builds the site as "
        "\"lom build\" does, then reads every page it wrote (primary, "
        "server-page and HTM directories) with an HTML parser and reports each internal link "
        "and picture (href, src, the popup and swap targets) that names no existing file, as "
        "\"PAGE: TARGET does not resolve\". Addresses with a scheme (http:, mailto:) or a host "
        "are not fetched. Exit status 1 when any target does not resolve.");
    check->add_option("DIR", *dir, "Site directory (default: the current directory)");
    check->callback([dir, &ctx] { ctx.exit_code = run_check(*dir); });
}

}  // namespace lom::cli
