// lom-serve, lom-check and lom-publish: what `lom serve`, `lom check` and `lom publish` start, with
// the same arguments.
#include <CLI/CLI.hpp>

#include "cli/common.h"

int main(int argc, char** argv) {
    // As in lom: on Windows the bytes written are the bytes that arrive, and the arguments
    // are UTF-8.
    lom::cli::Arguments arguments(argc, argv);
    argv = arguments.argv();

    CLI::App app{
        "The part of lom that serves the preview, checks links or publishes; lom starts it."};
    app.require_subcommand(1);
    app.fallthrough();
    bool quiet = false;
    app.add_flag("-q,--quiet", quiet, "Print only messages about problems");
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") break;
        if (word == "-q" || word == "--quiet") lom::cli::set_quiet(true);
    }
    app.allow_windows_style_options(false);
    lom::cli::Context ctx;
#ifdef LOM_PREVIEW
    lom::cli::register_watch_commands(app, ctx);
#endif
#ifdef LOM_LINKCHECK
    lom::cli::register_check_commands(app, ctx);
#endif
#ifdef LOM_PUBLISHER
    lom::cli::register_publish_command(app, ctx);
#endif
    return lom::cli::run_command(app, ctx, argc, argv);
}
