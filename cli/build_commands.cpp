// Subcommands of the generator: build and single.
#include <CLI/CLI.hpp>

#include "base/clock.h"
#include "base/config.h"
#include "base/filesystem.h"
#include "cli/common.h"
#include "generator/build.h"

namespace lom::cli {

namespace {

struct BuildOptions {
    std::string dir;
    bool new_year = false;
};

int run_build(const BuildOptions& opt, bool single) {
    StderrReporter reporter;
    if (!enter_site_dir(opt.dir, reporter)) return 1;
    RealFileSystem fs;
    Settings settings = load_settings();
    Build build(fs, reporter, settings, config_dir(), now());
    RunState& st = build.state();
    st.new_year = opt.new_year;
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

}  // namespace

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

    auto sopt = std::make_shared<BuildOptions>();
    CLI::App* single = app.add_subcommand(
        "single", "\"Create single html\": writes the whole site as one document, "
                  "_singlehtml.txt (and the pages too when that file already existed).");
    single->add_option("DIR", sopt->dir, "Site directory (default: the current directory)");
    single->callback([sopt, &ctx] { ctx.exit_code = run_build(*sopt, true); });
}

}  // namespace lom::cli
