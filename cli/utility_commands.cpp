// Subcommands of the content utilities: the title grabber and the picture sizer.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/process.h"
#include "cli/common.h"
#include "pictures/picsizer.h"
#include "pictures/titlegrab.h"

namespace lom::cli {

namespace {

// At most one of the three flags is set when run_grab sees them, as the parser refuses
// combinations.
struct GrabOptions {
    std::string dir;
    bool redirect = false;
    bool all = false;
    bool trimmed = false;
};

struct PicsizeOptions {
    std::string dir;
    bool images = false;
    bool edit = false;
};

// The run's closing status line goes to standard output, as a build's count does.
int finish(const StderrReporter& reporter, bool done) {
    reporter.print_result();
    // A run that did not complete, or that left no status text, prints no closing line. The exit
    // status comes from the messages, not from done.
    if (done && !reporter.last_status().empty()) std::cout << reporter.last_status() << '\n';
    return status_of(reporter);
}

int run_grab(const GrabOptions& opt) {
    StderrReporter reporter;
    RealFileSystem fs(opt.dir);
    if (!enter_site_dir(fs, opt.dir, reporter)) return 1;
    // The options stand for the items of the Grab menu, in its order.
    const GrabMenuItem& item = opt.redirect  ? kGrabMenu[1]
                               : opt.all     ? kGrabMenu[2]
                               : opt.trimmed ? kGrabMenu[3]
                                             : kGrabMenu[0];
    return finish(reporter, grab(fs, reporter, item));
}

int run_picsize(const PicsizeOptions& opt) {
    StderrReporter reporter;
    RealFileSystem fs(opt.dir);
    if (!enter_site_dir(fs, opt.dir, reporter)) return 1;
    PicsizerOptions options;
    options.images = opt.images;
    // Declared outside the block because the editor callback refers to it and may be called until
    // picsizer returns.
    Settings settings;
    if (opt.edit) {
        // Loaded only for --edit; without it open_editor stays as PicsizerOptions sets it up.
        settings = load_settings();
        // The current directory is asked for at the time of the call, so the editor gets the one
        // fs is in then, not the one it had when the callback was made.
        options.open_editor = [&settings, &fs](const std::string& path) {
            return open_in_editor(settings, path, fs.current_dir());
        };
    }
    const bool done = picsizer(fs, reporter, options);
    return finish(reporter, done);
}

}  // namespace

void register_utility_commands(CLI::App& app, Context& ctx) {
    auto gopt = std::make_shared<GrabOptions>();
    // Inside this function the name hides the function grab(); the callback reaches that one
    // through run_grab.
    CLI::App* grab = app.add_subcommand(
        "grab",
        "The title grabber: writes grabtitles.txt with an \"@file = \" and an \"@title = \" "
        "line for every .htm*, then every .asp file of the directory (names matched without "
        "regard to case), the start of a page list.");
    CLI::Option* redirect =
        grab->add_flag("--redirect", gopt->redirect,
                       "\"Grab & redirect\": add a line \"@redirect|..\\NAME\" to each entry");
    CLI::Option* all =
        grab->add_flag("--all", gopt->all, "\"Grab all\": copy each whole page under its entry");
    CLI::Option* trimmed = grab->add_flag(
        "--trimmed", gopt->trimmed,
        "\"Grab all trimmed\": copy the lines inside each page's <body> under its entry");
    // Exclusion works in both directions, so these two lines cover all three pairs: redirect with
    // all, redirect with trimmed, and all with trimmed. Naming two of them is a usage error.
    redirect->excludes(all)->excludes(trimmed);
    all->excludes(trimmed);
    grab->add_option("DIR", gopt->dir, "Directory of the pages (default: the current one)");
    grab->callback([gopt, &ctx] { ctx.exit_code = run_grab(*gopt); });

    // Kept alive by the callback, which reads it once the parser has filled it in.
    auto popt = std::make_shared<PicsizeOptions>();
    CLI::App* picsize = app.add_subcommand(
        "picsize",
        "The picture sizer: measures every .jpg and .gif picture, pairs thumbnails (NAME_t.*) "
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
