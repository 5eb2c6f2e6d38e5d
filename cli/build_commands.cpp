// Subcommands of the generator: build, single, the group batch and the site-map master.
#include <CLI/CLI.hpp>

#include "base/clock.h"
#include "base/config.h"
#include "base/filesystem.h"
#include "base/process.h"
#include "cli/common.h"
#include "generator/build.h"
#include "generator/group.h"

namespace lom::cli {

namespace {

// Serves both "build" and "single"; the latter registers no flag for new_year, which therefore
// stays false there.
struct BuildOptions {
    std::string dir;
    bool new_year = false;
};

// Runs one build and returns the exit status. If the site directory cannot be entered, it returns
// 1 before any settings are loaded or a Build exists, and prints no result line.
int run_build(const BuildOptions& opt, bool single) {
    StderrReporter reporter;
    RealFileSystem fs(opt.dir);
    if (!enter_site_dir(fs, opt.dir, reporter)) return 1;
    Settings settings = load_settings();
    Build build(fs, reporter, settings, config_dir(), now());
    RunState& st = build.state();
    // The flag lives in the run state, so it has to be set before either kind of build starts.
    st.new_year = opt.new_year;
    // The single document calls the free doit() on the state directly instead of going through
    // Build::doit(), with the mode switched on only for that call.
    if (single) {
        st.single_page_mode = true;
        doit(st);
        st.single_page_mode = false;
    } else {
        build.doit();
    }
    reporter.print_result();
    return status_of(reporter);
}

// Works like run_build, but with the new-year sections always on, which is why "group" offers no
// flag for them. One Build and one reporter serve the whole batch, so the exit status is drawn
// from the same reporter for all its sites.
int run_group(const std::string& dir) {
    StderrReporter reporter;
    RealFileSystem fs(dir);
    if (!enter_site_dir(fs, dir, reporter)) return 1;
    Settings settings = load_settings();
    Build build(fs, reporter, settings, config_dir(), now());
    RunState& st = build.state();
    st.new_year = true;
    dogroup(st);
    st.new_year = false;
    reporter.print_result();
    return status_of(reporter);
}

struct SitemapOptions {
    std::string dir;
    bool edit = false;
};

// Unlike the two runs above, this one prints no result line; only messages and the exit status
// tell how it went.
int run_sitemap(const SitemapOptions& opt) {
    StderrReporter reporter;
    RealFileSystem fs(opt.dir);
    if (!enter_site_dir(fs, opt.dir, reporter)) return 1;
    Settings settings = load_settings();
    Build build(fs, reporter, settings, config_dir(), now());
    std::string master = assemblesitemap(build.state());
    // The editor is tried last, and only when it was asked for and there is a master file to open:
    // an empty name skips it without a message. A failed start goes to the reporter before the
    // status is taken from it.
    if (opt.edit && !master.empty() && !open_in_editor(settings, master, fs.current_dir())) {
        reporter.message(nullptr, "Cannot start the editor for " + master);
    }
    return status_of(reporter);
}

}  // namespace

// Only describes the commands; the work happens later, when parsing the command line invokes a
// callback. By then this function has returned, so each set of options lives in a shared pointer
// that its callback copies, keeping the variables bound to the options alive. The context is held
// by reference and must outlive the parsing; it carries the exit status out, since callbacks
// return nothing.
void register_build_commands(CLI::App& app, Context& ctx) {
    auto opt = std::make_shared<BuildOptions>();
    CLI::App* build = app.add_subcommand(
        "build",
        "The \"Do it!\" build: writes every page of the page list (_html.txt) through the "
        "template (_template.txt), the server pages of \"@ASP =\" and the pages of \"@HTM =\", "
        "then _toc.txt and _sitemap.txt. With _singlehtml.txt present, the single document is "
        "rebuilt first. Prints \"N files written\"; messages go to standard error as "
        "FILE:LINE: text. SOURCE_DATE_EPOCH fixes the date.");
    build->add_flag("--new-year", opt->new_year, "Include the page list's @@EOY sections");
    build->add_option("DIR", opt->dir, "Site directory (default: the current directory)");
    build->callback([opt, &ctx] { ctx.exit_code = run_build(*opt, false); });

    // A separate set of options, so that the DIR given to one command cannot show up in the other.
    auto sopt = std::make_shared<BuildOptions>();
    CLI::App* single = app.add_subcommand(
        "single", "\"Create single html\": writes the whole site as one document, "
                  "_singlehtml.txt (and the pages too when that file already existed).");
    single->add_option("DIR", sopt->dir, "Site directory (default: the current directory)");
    single->callback([sopt, &ctx] { ctx.exit_code = run_build(*sopt, true); });

    auto gdir = std::make_shared<std::string>();
    CLI::App* group = app.add_subcommand(
        "group",
        "The group batch: builds the home site (when it has _html.txt and _template.txt) and "
        "then every directory listed in its _group.txt (one a line, relative to the home or "
        "absolute, at most 500), each as a \"Do it!\" build with the @@EOY sections "
        "included. A listed directory that does not exist is reported and skipped; the home is "
        "the current directory again afterwards. Prints the status line of the last build. "
        "Without _group.txt nothing happens.");
    // Binds the string itself, not the pointer; the copy of gdir in the callback keeps it alive
    // until parsing is done.
    group->add_option("DIR", *gdir, "Home site directory (default: the current directory)");
    group->callback([gdir, &ctx] { ctx.exit_code = run_group(*gdir); });

    auto mopt = std::make_shared<SitemapOptions>();
    CLI::App* sitemap = app.add_subcommand(
        "sitemap",
        "\"Assemble Site Map\": writes _sitemap-master.txt, the lines of the home site's "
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
