// Subcommands of the generator: build, single, the group batch and the site-map master.
#include <CLI/CLI.hpp>
#include <cctype>
#include <iostream>
#include <string>
#include <vector>

#include "base/text.h"
#include "cli/common.h"

namespace lom::cli {

namespace {

// Shared by build and single. The single command registers no new-year flag, so new_year stays
// false there.
struct BuildArgs {
    std::string dir;
    bool new_year = false;
};

// Runs either build through one opened site; a site that did not open gives exit status 1 before
// any build starts.
int run_build(const BuildArgs& args, bool single) {
    SiteCommand cmd(args.dir);
    if (!cmd.ok()) return 1;
    BuildOptions options;
    options.new_year = args.new_year;
    return cmd.finish(single ? cmd.session().single_document(options)
                             : cmd.session().build(options));
}

/// The sites of a batch as "_group.txt" names them, the home first.
std::vector<std::string> group_sites(FileSystem& fs) {
    // The home takes position 0, which run_group relies on when it turns a site's index into a
    // name.
    std::vector<std::string> names = {"."};
    std::string bytes;
    // An unreadable list leaves the home as the sole name.
    if (!fs.read("_group.txt", bytes)) return names;
    LineReader reader(bytes);
    for (std::string line; reader.next(line);) {
        // Blank lines take no position in the list.
        if (!line.empty()) names.push_back(line);
    }
    return names;
}

/// The leading count of a status line ("8 files written, 1 failed"), and its failures.
bool status_counts(const std::string& status, int& written, int& failed) {
    // The text before the tail must be all digits. In "8 files written, 1 failed" the tail starts
    // at 1, which is also the first non-digit, so written becomes 8. A status of another form
    // returns false and leaves both outputs untouched.
    const std::string tail = " files written";
    const std::size_t at = status.find(tail);
    if (at == 0 || at == std::string::npos || status.find_first_not_of("0123456789") != at) {
        return false;
    }
    written = std::stoi(status.substr(0, at));
    failed = 0;
    const std::string rest = status.substr(at + tail.size());
    // The size test guards rest[2]. With ", 1 failed" the number is read from position 2 and stoi
    // stops at the space, giving 1; any other ending leaves failed at 0.
    if (rest.compare(0, 2, ", ") == 0 && rest.size() > 2 && std::isdigit(rest[2])) {
        failed = std::stoi(rest.substr(2));
    }
    return true;
}

int run_group(const std::string& dir) {
    SiteCommand cmd(dir);
    if (!cmd.ok()) return 1;
    // Checked up front because group_sites would answer a missing file with the home alone, which
    // would look like a group of one.
    if (!cmd.fs().is_file("_group.txt")) {
        cmd.reporter().message(
            nullptr, (dir.empty() ? std::string("The current directory") : dir) +
                         " has no _group.txt, so there is no group to build (lom build builds "
                         "one site)");
        return 1;
    }
    // Read before the batch runs, so the labels printed below come from the list as it stood at
    // the start.
    const std::vector<std::string> names = group_sites(cmd.fs());
    // Recording is requested before the batch, since the loop below takes each site's status from
    // the reporter.
    cmd.reporter().record_sites();
    Summary summary = cmd.session().group();
    cmd.reporter().end_progress();
    // One line for each site built, then what the whole batch wrote.
    int written = 0, failed = 0, sites = 0;
    for (const SiteStatus& site : cmd.reporter().sites()) {
        int w = 0, f = 0;
        // A site whose status has no leading count is neither printed nor added to the totals, so
        // the number of sites covers those with a count.
        if (!status_counts(site.status, w, f)) continue;
        written += w;
        failed += f;
        ++sites;
        // The index is treated as one-based: 1 selects names[0], the home. An index of 0 would
        // wrap to a huge value, which the bounds test below turns into "?".
        const std::size_t i = static_cast<std::size_t>(site.index - 1);
        if (!quiet()) {
            std::cout << (i < names.size() ? names[i] : "?") << ": " << site.status << '\n';
        }
    }
    // The batch's own status is replaced by the totals. Sites with "8 files written, 1 failed" and
    // "2 files written" give "10 files written, 1 failed in 2 sites".
    summary.status = std::to_string(written) + " files written";
    if (failed > 0) summary.status += ", " + std::to_string(failed) + " failed";
    summary.status += " in " + std::to_string(sites) + (sites == 1 ? " site" : " sites");
    if (summary.cancelled) summary.status += "; cancelled";
    return cmd.finish(summary);
}

struct SitemapArgs {
    std::string dir;
    bool edit = false;
};

// The site map is assembled first, because the summary it returns names the files to open.
int run_sitemap(const SitemapArgs& args) {
    SiteCommand cmd(args.dir);
    if (!cmd.ok()) return 1;
    Summary summary = cmd.session().site_map();
    if (args.edit) {
        for (const std::string& file : summary.to_edit) {
            // A file the editor could not open is counted as a message, so finish receives it in
            // the summary.
            if (!cmd.session().open_in_editor(file)) ++summary.messages;
        }
    }
    return cmd.finish(summary);
}

}  // namespace

// The callbacks run while the command line is parsed, after this function has returned. Each
// captures its shared pointer by value, which keeps the variables bound to the options alive; ctx
// is captured by reference and must outlive the parse. The exit status travels through ctx because
// a callback returns nothing.
void register_build_commands(CLI::App& app, Context& ctx) {
    auto opt = std::make_shared<BuildArgs>();
    CLI::App* build = app.add_subcommand(
        "build",
        "Builds every page of the site (the desktop program's \"Do it!\"). Writes every page of "
        "the page list (_html.txt) through the "
        "template (_template.txt), the server pages of \"@ASP =\" and the pages of \"@HTM =\", "
        "then _toc.txt and _sitemap.txt. With _singlehtml.txt present, the single document is "
        "rebuilt first. Prints \"N files written\" (\"N files written, M failed\" when pages could "
        "not be written); messages go to standard error as "
        "FILE:LINE: text. SOURCE_DATE_EPOCH fixes the date.");
    build->add_flag("--new-year", opt->new_year,
                    "Include the page list's new-year sections, the lines between two @@EOY lines");
    // When DIR is left out the string stays empty.
    build->add_option("DIR", opt->dir, "Site directory (default: the current directory)");
    build->callback([opt, &ctx] { ctx.exit_code = run_build(*opt, false); });

    // A separate set of arguments, so the two subcommands do not write to the same variables.
    auto sopt = std::make_shared<BuildArgs>();
    CLI::App* single =
        app.add_subcommand("single",
                           "Writes the whole site as one document, _singlehtml.txt (\"Create "
                           "single html\"). The pages are written too when that file already "
                           "existed.");
    single->add_option("DIR", sopt->dir, "Site directory (default: the current directory)");
    single->callback([sopt, &ctx] { ctx.exit_code = run_build(*sopt, true); });

    auto gdir = std::make_shared<std::string>();
    // No new-year flag is offered here: run_group passes no build options to the session.
    CLI::App* group = app.add_subcommand(
        "group",
        "Builds the home site and every site of its _group.txt (the group batch). Builds the "
        "home site (when it has _html.txt and _template.txt) and then every directory listed in "
        "its _group.txt (one a line, relative to the home or "
        "absolute, at most 500), each as lom build --new-year builds it, with the new-year "
        "(@@EOY) sections included. A listed directory that does not exist is reported and "
        "skipped; the home is "
        "the current directory again afterwards. Prints a line for each site built (\"garden: 2 "
        "files written\") and then the total. Without _group.txt it says so, with exit status "
        "1.");
    group->add_option("DIR", *gdir, "Home site directory (default: the current directory)");
    group->callback([gdir, &ctx] { ctx.exit_code = run_group(*gdir); });

    auto mopt = std::make_shared<SitemapArgs>();
    CLI::App* sitemap = app.add_subcommand(
        "sitemap",
        "Joins the site maps of a group into _sitemap-master.txt (\"Assemble Site Map\"). Its "
        "lines are the lines of the home site's "
        "_sitemap.txt and of the _sitemap.txt of every directory of _group.txt inside "
        "\"<h3>Site Map</h3>\" and a list, for finishing by hand; a missing _sitemap.txt is "
        "reported and left out. Without _group.txt nothing happens.");
    sitemap->add_flag("--edit", mopt->edit,
                      "Open the master file in the editor (the \"editor\" setting, else "
                      "$VISUAL, else $EDITOR, else xdg-open)");
    sitemap->add_option("DIR", mopt->dir, "Home site directory (default: the current directory)");
    sitemap->callback([mopt, &ctx] { ctx.exit_code = run_sitemap(*mopt); });
}

}  // namespace lom::cli
