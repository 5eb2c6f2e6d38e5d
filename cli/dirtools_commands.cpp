// Subcommands of the directory tools: file-name fixes, renames and the dimension calculator.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/common.h"
#include "dirtools/nametools.h"
#include "lom/utilities.h"

namespace lom::cli {

namespace {

// Renames files of a site directory by a fixed rule or by replacing text, and works out a
// picture's missing dimension. The rename commands meet in run_name_tool, which opens the
// directory through SiteCommand, runs the tool with a log and prints that log; dims needs no
// directory and goes through run_dims. Parsing fills an options struct shared with the command's
// callback, and the callback leaves the exit status in ctx.
struct RenameOptions {
    std::string find, replace, dir;
    bool dry_run = false;
};

struct NameToolOptions {
    std::string dir;
    bool dry_run = false;
};

// Kept as text because the calculator takes box texts, where 640px counts as 640; a numeric option
// would make the parser refuse such a word.
struct DimsOptions {
    std::string width, height, new_width, new_height;
};

int run_name_tool(const std::string& dir, bool dry_run, NameTool tool, const std::string& find = {},
                  const std::string& with = {}) {
    SiteCommand cmd(dir);
    if (!cmd.ok()) return 1;
    RenameLog log;
    log.dry_run = dry_run;
    // With the tool as first argument this selects the other overload, so the function does not
    // call itself. The output below relies on log.renamed being filled on a dry run too.
    run_name_tool(tool, cmd.fs(), cmd.reporter(), &log, find, with);
    cmd.reporter().end_progress();
    // What a dry run finds is its result; the renames made are news only without -q.
    if (dry_run || !quiet()) {
        for (const auto& [from, to] : log.renamed) std::cout << from << " -> " << to << '\n';
        // One rename ends in "1 file renamed" and none in "0 files renamed"; a dry run that finds
        // two says "2 files would be renamed" with its note.
        const std::size_t n = log.renamed.size();
        std::cout << n << (n == 1 ? " file" : " files")
                  << (dry_run ? " would be renamed (a dry run: nothing was changed)\n"
                              : " renamed\n");
    }
    // The number of renames has no say: nothing to rename still gives 0, while a single reported
    // problem gives 1 even when other files were renamed.
    return status_of(cmd.reporter());
}

int run_dims(const DimsOptions& opt) {
    StderrReporter reporter;
    Dimensions boxes{opt.width, opt.height, opt.new_width, opt.new_height, "", ""};
    // The calculator fills the width when the new width reads as 0, else the height.
    const bool fills_width = box_number(boxes.new_width) == 0;
    // The answer is written into boxes, so fills_width has to be worked out before this call. For
    // dims 640 480 --width 320 the new width is not 0, so the height is filled and 240 is printed.
    if (calculate(boxes, reporter)) {
        std::cout << (fills_width ? boxes.new_width : boxes.new_height) << '\n';
    }
    return status_of(reporter);
}

constexpr const char* kDryRun = "List the renames without making them";

// The command list shows just the first sentence of help (see HelpFormatter), so that sentence
// must make sense alone.
void add_name_tool(CLI::App& app, Context& ctx, const std::string& name, const std::string& help,
                   NameTool tool) {
    auto opt = std::make_shared<NameToolOptions>();
    CLI::App* cmd = app.add_subcommand(name, help);
    cmd->add_flag("--dry-run", opt->dry_run, kDryRun);
    cmd->add_option("DIR", opt->dir, "Site directory (default: the current directory)");
    cmd->callback(
        [opt, tool, &ctx] { ctx.exit_code = run_name_tool(opt->dir, opt->dry_run, tool); });
}

// The name tools share one rule with the desktop program: system and home file names stay.
constexpr const char* kRefuses = " Refuses to run in the root directory and in the home directory.";

}  // namespace

void register_dirtools_commands(CLI::App& app, Context& ctx) {
    add_name_tool(app, ctx, "fixnames",
                  "Makes file names safe for the web and lower case (\"Fix names\"). Renames "
                  "the site directory's ordinary files:  (blanks, \"%20\", \",\", \"&\", \"(\", "
                  "\")\" and \"__\" become "
                  "\"-\"; \"%25\" and \"'\" go), and lower case. A file whose new name is taken "
                  "keeps its name and is reported." +
                      std::string(kRefuses),
                  NameTool::kWebSafe);
    add_name_tool(app, ctx, "addt",
                  "Marks pictures as thumbnails (\"add _t.gif\"). photo.gif becomes "
                  "photo_t.gif and a.jpg a_t.jpg; names already marked stay." +
                      std::string(kRefuses),
                  NameTool::kThumbnails);
    add_name_tool(app, ctx, "lcdir",
                  "Lower-cases the names of the site directory's files (\"l/c dir\"). Every "
                  "ordinary file gets its lower-case name, accented capitals too." +
                      std::string(kRefuses),
                  NameTool::kLowerCase);

    auto ropt = std::make_shared<RenameOptions>();
    CLI::App* rename =
        app.add_subcommand("rename",
                           "Replaces FIND by REPLACE in file names (\"Rename files\"). Case "
                           "counts, and every occurrence is replaced in the names of the site "
                           "directory's ordinary files." +
                               std::string(kRefuses));
    // Positionals are filled in the order they are added, so FIND, REPLACE and DIR must stay in
    // this order: lom rename old new site works in the directory site.
    rename->add_option("FIND", ropt->find, "Text to find in the names")->required();
    // Required, so that a forgotten REPLACE is a usage error and not a deletion of FIND from the
    // names. To delete it, the user passes an empty argument.
    rename->add_option("REPLACE", ropt->replace, "Text to put in its place (may be empty)")
        ->required();
    rename->add_flag("--dry-run", ropt->dry_run, kDryRun);
    rename->add_option("DIR", ropt->dir, "Site directory (default: the current directory)");
    rename->callback([ropt, &ctx] {
        ctx.exit_code =
            run_name_tool(ropt->dir, ropt->dry_run, NameTool::kReplace, ropt->find, ropt->replace);
    });

    auto dopt = std::make_shared<DimsOptions>();
    CLI::App* dims = app.add_subcommand(
        "dims",
        "Scales a picture's size, keeping its aspect ratio (\"Calculate dimensions\"). Scales "
        "W x H to a new width or height and prints the other new dimension (up to 15 significant "
        "digits). A box text counts by its leading number, so 640px is 640.");
    dims->add_option("W", dopt->width, "Source width")->required();
    dims->add_option("H", dopt->height, "Source height")->required();
    CLI::Option* w = dims->add_option("--width", dopt->new_width, "New width: prints the height");
    CLI::Option* h = dims->add_option("--height", dopt->new_height, "New height: prints the width");
    w->excludes(h);
    dims->callback([dopt, w, h, &ctx] {
        // The exclusion above turns away both options together; this catches neither being given.
        // The user reads "--width or --height is required" and the exit status is 2.
        if (w->count() == 0 && h->count() == 0) {
            throw CLI::RequiredError("--width or --height");
        }
        ctx.exit_code = run_dims(*dopt);
    });
}

}  // namespace lom::cli
