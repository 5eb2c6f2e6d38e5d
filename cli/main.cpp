// lom: the command line front end over the core's entry points.
#include <CLI/CLI.hpp>

#include "cli/common.h"

int main(int argc, char** argv) {
    // On Windows: the bytes written are the bytes that arrive, and the arguments are UTF-8,
    // as the names the library gets from the system are.
    lom::cli::Arguments arguments(argc, argv);
    argv = arguments.argv();

    CLI::App app{
        "lom builds small web sites from a page list (_html.txt) and a template "
        "(_template.txt), and keeps them with a few utilities. Quoted names such as \"Do it!\" "
        "are the buttons and menu entries of the desktop program, lom-gui, that do the same. "
        "The site directory, its files and the macro language are described in lom-site(5).",
        "lom"};
    lom::cli::use_help_format(app);
    app.require_subcommand(1);
    // "-q" may stand after the command too.
    app.fallthrough();
    // Options are spelled "--x" everywhere; on Windows CLI11 would otherwise take "/x" for one,
    // and a path such as "/web/site" would not arrive as a path.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string("lom ") + LOM_VERSION);
    bool quiet = false;
    app.add_flag("-q,--quiet", quiet,
                 "Print only messages about problems: no status lines, no progress, no hints");
    lom::cli::Context ctx;
    lom::cli::register_build_commands(app, ctx);
    lom::cli::register_utility_commands(app, ctx);
    lom::cli::register_convert_commands(app, ctx);
    lom::cli::register_dirtools_commands(app, ctx);
#ifdef LOM_WATCH
    lom::cli::register_watch_commands(app, ctx);
#endif
#ifdef LOM_CHECK
    lom::cli::register_check_commands(app, ctx);
    lom::cli::register_publish_command(app, ctx);
#endif
    lom::cli::register_new_command(app, ctx);
    lom::cli::register_help_command(app, ctx);
    // After the commands, which would otherwise inherit it.
    app.footer(
        "Words of the desktop program used above:\n"
        "  \"Do it!\"     the main window's build button (lom build)\n"
        "  group batch  the build of the home site and then of every site its _group.txt "
        "lists (lom group)\n"
        "  @@EOY        the page list's new-year sections, kept by lom build --new-year and "
        "lom group\n"
        "  l/c dir      lower-casing the names of the site directory's files (lom lcdir)\n"
        "  HTM pass     the third pass, which writes the pages of \"@HTM =\" into the HTM "
        "directory\n"
        "\n"
        "lom help COMMAND (or lom COMMAND --help) describes one command; lom-site(5) the site "
        "directory, the page list, the template and every macro.");
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") break;
        if (word == "-q" || word == "--quiet") lom::cli::set_quiet(true);
    }
    if (const int mistyped = lom::cli::check_words(app, argc, argv)) return mistyped;
    return lom::cli::run_command(app, ctx, argc, argv);
}
