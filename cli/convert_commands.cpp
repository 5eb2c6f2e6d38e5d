// Subcommands of the text converters: standard input to standard output.
#include <CLI/CLI.hpp>

#include "cli/common.h"

namespace lom::cli {

void register_convert_commands(CLI::App& app, Context& ctx) {
    (void)app;
    (void)ctx;
}

}  // namespace lom::cli
