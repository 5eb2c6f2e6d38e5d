// lom: the command line front end over the core's entry points.
#include <CLI/CLI.hpp>
#include <iostream>

#include "base/process.h"
#include "cli/common.h"

int main(int argc, char** argv) {
    // On Windows: the bytes written are the bytes that arrive, and the arguments are UTF-8,
    // as the names the library gets from the system are.
    lom::binary_standard_streams();
    std::vector<std::string> args = lom::program_arguments(argc, argv);
    std::vector<char*> arg_ptrs;
    for (std::string& a : args) arg_ptrs.push_back(a.data());
    arg_ptrs.push_back(nullptr);
    argv = arg_ptrs.data();

    CLI::App app{
        "lom builds small web sites from a page list (_html.txt) and a template "
        "(_template.txt), and keeps them with a few utilities."};
    app.require_subcommand(1);
    // Options are spelled "--x" everywhere; on Windows CLI11 would otherwise take "/x" for one,
    // and a path such as "/web/site" would not arrive as a path.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string("lom ") + LOM_VERSION);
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
#endif
    lom::cli::register_new_command(app, ctx);
    // The first word that is no option names the command; an unknown one is named back.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.empty() || word[0] == '-') continue;
        const bool known =
            !app.get_subcommands([&word](CLI::App* sub) { return sub->check_name(word); }).empty();
        if (!known) {
            std::cerr << "lom: unknown command '" << word << "' (see lom --help)\n";
            return 2;
        }
        break;
    }
    return lom::cli::run_command(app, ctx, argc, argv);
}
