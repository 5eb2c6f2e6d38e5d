// Subcommands of the directory tools: file-name fixes, renames and the dimension calculator.
#include <CLI/CLI.hpp>

#include "cli/common.h"

namespace lom::cli {

void register_dirtools_commands(CLI::App& app, Context& ctx) {
    (void)app;
    (void)ctx;
}

}  // namespace lom::cli
