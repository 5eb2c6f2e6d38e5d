// Subcommands of the directory tools: file-name fixes, renames and the dimension calculator.
#include <CLI/CLI.hpp>
#include <iostream>

#include "base/filesystem.h"
#include "cli/common.h"
#include "dirtools/nametools.h"
#include "dirtools/resizer.h"

namespace lom::cli {

namespace {

struct RenameOptions {
    std::string find, replace, dir;
};

// Kept as texts, not numbers: a numeric option would refuse "640px", which the calculator reads as
// 640.
struct DimsOptions {
    std::string width, height, new_width, new_height;
};

// Tool is anything callable with a file system and a reporter: a plain function for the fixed
// tools, a lambda where further arguments such as FIND and REPLACE come along.
template <typename Tool>
int run_name_tool(const std::string& dir, Tool tool) {
    StderrReporter reporter;
    RealFileSystem fs(dir);
    // Without this return the tool would rename files in a directory the user did not name.
    if (!enter_site_dir(fs, dir, reporter)) return 1;
    tool(fs, reporter);
    return status_of(reporter);
}

int run_dims(const DimsOptions& opt) {
    StderrReporter reporter;
    Dimensions boxes{opt.width, opt.height, opt.new_width, opt.new_height, "", ""};
    // The calculator fills the width when the new width reads as 0, else the height.
    const bool fills_width = box_number(boxes.new_width) == 0;
    if (calculate(boxes, reporter)) {
        std::cout << (fills_width ? boxes.new_width : boxes.new_height) << '\n';
    }
    return status_of(reporter);
}

void add_name_tool(CLI::App& app, Context& ctx, const std::string& name, const std::string& help,
                   void (*tool)(FileSystem&, Reporter&)) {
    // Each call makes its own string, so the tools registered here do not share a DIR.
    auto dir = std::make_shared<std::string>();
    CLI::App* cmd = app.add_subcommand(name, help);
    cmd->add_option("DIR", *dir, "Site directory (default: the current directory)");
    cmd->callback([dir, tool, &ctx] { ctx.exit_code = run_name_tool(*dir, tool); });
}

}  // namespace

void register_dirtools_commands(CLI::App& app, Context& ctx) {
    add_name_tool(app, ctx, "fixnames",
                  "\"Fix names\": makes the names of the site directory's ordinary files safe "
                  "for the web (blanks, \"%20\", \",\", \"&\", \"(\", \")\" and \"__\" become "
                  "\"-\"; \"%25\" and \"'\" go) and lower case. A file whose new name is taken "
                  "keeps its name and is reported.",
                  dodirfix);
    add_name_tool(app, ctx, "addt",
                  "\"add _t.gif\": marks pictures as thumbnails, photo.gif becoming "
                  "photo_t.gif and a.jpg a_t.jpg; names already marked stay.",
                  dodirt);
    add_name_tool(app, ctx, "lcdir",
                  "\"l/c dir\": renames every ordinary file of the site directory to its "
                  "lower-case name.",
                  lower_case_names);

    // Owned jointly by the callback, because the parser writes into it after this function has
    // returned.
    auto ropt = std::make_shared<RenameOptions>();
    CLI::App* rename =
        app.add_subcommand("rename",
                           "\"Rename files\": replaces FIND by REPLACE (case-sensitive, every "
                           "occurrence) in the names of the site directory's ordinary files.");
    rename->add_option("FIND", ropt->find, "Text to find in the names")->required();
    // Required even though it may be empty: to delete the text found, '' has to be given.
    // Otherwise a DIR given second would be taken for REPLACE.
    rename->add_option("REPLACE", ropt->replace, "Text to put in its place (may be empty)")
        ->required();
    rename->add_option("DIR", ropt->dir, "Site directory (default: the current directory)");
    rename->callback([ropt, &ctx] {
        // Capturing by reference is enough here, as run_name_tool calls the lambda before it
        // returns.
        ctx.exit_code = run_name_tool(ropt->dir, [&](FileSystem& fs, Reporter& r) {
            dorenamefiles(fs, r, ropt->find, ropt->replace);
        });
    });

    auto dopt = std::make_shared<DimsOptions>();
    CLI::App* dims = app.add_subcommand(
        "dims",
        "\"Calculate dimensions\": scales W x H to a new width or height, keeping the "
        "aspect ratio, and prints the other new dimension (up to 15 significant "
        "digits). A box text counts by its leading number, so 640px is 640.");
    dims->add_option("W", dopt->width, "Source width")->required();
    dims->add_option("H", dopt->height, "Source height")->required();
    CLI::Option* w = dims->add_option("--width", dopt->new_width, "New width: prints the height");
    CLI::Option* h = dims->add_option("--height", dopt->new_height, "New height: prints the width");
    // Refuses both options together; the callback refuses neither, so run_dims gets exactly one.
    w->excludes(h);
    dims->callback([dopt, w, h, &ctx] {
        // Counts tell an option left out from one given as 0. The error thrown is a parse error,
        // which run_command turns into exit status 2.
        if (w->count() == 0 && h->count() == 0) {
            throw CLI::RequiredError("--width or --height");
        }
        ctx.exit_code = run_dims(*dopt);
    });
}

}  // namespace lom::cli
