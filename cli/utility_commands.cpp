// Subcommands of the content utilities: the title grabber and the picture sizer.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli/common.h"

namespace lom::cli {

namespace {

// Runs the title grabber and the picture sizer as the subcommands grab and picsize. For both,
// CLI11 fills a shared options struct during parsing, and the callback then passes it to run_grab
// or run_picsize. These open the site with a SiteCommand, let its session do the work and have
// finish turn the resulting summary into the exit status; a site that does not open ends the
// command with status 1 before that.
struct GrabOptions {
    std::string dir;
    bool redirect = false;
    bool all = false;
    bool trimmed = false;
};

// The flags are independent of each other: images is passed to the session with the picture
// options, while edit is carried out here after the lists are written.
struct PicsizeOptions {
    std::string dir;
    bool images = false;
    bool edit = false;
};

int run_grab(const GrabOptions& opt) {
    SiteCommand cmd(opt.dir);
    if (!cmd.ok()) return 1;
    // The registration lets at most one flag through, so the order of these tests does not matter
    // there; without a flag only the titles are grabbed.
    const GrabKind kind = opt.redirect  ? GrabKind::kRedirect
                          : opt.all     ? GrabKind::kAll
                          : opt.trimmed ? GrabKind::kTrimmed
                                        : GrabKind::kTitles;
    return cmd.finish(cmd.session().grab_titles(kind));
}

int run_picsize(const PicsizeOptions& opt) {
    SiteCommand cmd(opt.dir);
    if (!cmd.ok()) return 1;
    PictureOptions options;
    options.images = opt.images;
    Summary summary = cmd.session().size_pictures(options);
    if (opt.edit) {
        for (const std::string& file : summary.to_edit) {
            // An editor that does not open adds to the summary's messages, so finish gets to know
            // of it. The remaining files are still opened.
            if (!cmd.session().open_in_editor(file)) ++summary.messages;
        }
    }
    return cmd.finish(summary);
}

}  // namespace

void register_utility_commands(CLI::App& app, Context& ctx) {
    auto gopt = std::make_shared<GrabOptions>();
    CLI::App* grab = app.add_subcommand(
        "grab",
        "Lists the titles of existing pages as the start of a page list (the title grabber). "
        "Writes grabtitles.txt with an \"@file = \" and an \"@title = \" "
        "line for every .htm*, then every .asp file of the directory (names matched without "
        "regard to case; each name in lower case).");
    CLI::Option* redirect =
        grab->add_flag("--redirect", gopt->redirect,
                       "\"Grab & redirect\": add a line \"@redirect|..\\NAME\" to each entry");
    CLI::Option* all =
        grab->add_flag("--all", gopt->all, "\"Grab all\": copy each whole page under its entry");
    CLI::Option* trimmed = grab->add_flag(
        "--trimmed", gopt->trimmed,
        "\"Grab all trimmed\": copy the lines inside each page's <body> under its entry");
    // excludes returns the option it is called on, so this line bars redirect with all and
    // redirect with trimmed; the next one bars the third pair. CLI11 applies an exclusion in both
    // directions.
    redirect->excludes(all)->excludes(trimmed);
    all->excludes(trimmed);
    grab->add_option("DIR", gopt->dir, "Directory of the pages (default: the current one)");
    grab->callback([gopt, &ctx] { ctx.exit_code = run_grab(*gopt); });

    // A separate object from gopt, kept alive by its own callback until parsing has run it.
    auto popt = std::make_shared<PicsizeOptions>();
    CLI::App* picsize = app.add_subcommand(
        "picsize",
        "Measures the pictures and writes lists of them (the picture sizer). Measures every .jpg "
        "and .gif picture, pairs thumbnails (NAME_t.*) "
        "with their pictures, takes alt texts, credits and captions from _alt.txt "
        "(file|alt|credit|caption), rewrites _alt.txt and writes _piclist.txt, _pichtml.txt and "
        "_banglist.txt, _banglist2.txt, _banglist3.txt, _banglist4.txt.");
    picsize->add_flag("--images", popt->images,
                      "Work in the images subdirectory of the site directory");
    picsize->add_flag("--edit", popt->edit,
                      "Open _alt.txt and _piclist.txt in the editor afterwards (the \"editor\" "
                      "setting, else $VISUAL, else $EDITOR, else xdg-open)");
    picsize->add_option("DIR", popt->dir, "Site directory (default: the current directory)");
    picsize->callback([popt, &ctx] { ctx.exit_code = run_picsize(*popt); });
}

}  // namespace lom::cli
