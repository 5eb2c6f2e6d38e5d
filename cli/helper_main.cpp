// lom-serve and lom-check: what `lom serve` and `lom check` start, with the same arguments.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "cli/common.h"

int main(int argc, char** argv) {
    CLI::App app{"The part of lom that serves the preview or checks links; lom starts it."};
    app.require_subcommand(1);
    lom::cli::Context ctx;
#ifdef LOM_PREVIEW
    lom::cli::register_watch_commands(app, ctx);
#endif
#ifdef LOM_LINKCHECK
    lom::cli::register_check_commands(app, ctx);
#endif
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return e.get_exit_code() == 0 ? 0 : 2;
    }
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        lom::cli::StderrReporter reporter;
        reporter.message(nullptr, "Cannot write to standard output");
        return 1;
    }
    return ctx.exit_code;
}
