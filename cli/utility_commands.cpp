// Subcommands of the utilities: converters, title grabber, picture sizer, name tools.
#include <CLI/CLI.hpp>

#include "cli/common.h"

namespace lom::cli {

void register_utility_commands(CLI::App& app, Context& ctx) {
    (void)app;
    (void)ctx;
}

}  // namespace lom::cli
