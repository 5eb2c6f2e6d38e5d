// `lom serve` and `lom check` are programs of their own (lom-serve, lom-check) that lom starts
// in its place, so that only they load the HTTP server and the HTML parser.
#pragma once

#include <string>
#include <vector>

namespace lom::cli {

/// Replaces this process by the helper program `name` with `args` (the command and its
/// options); returns (reported) only when it could not be started, with the exit status.
int run_helper(const std::string& name, const std::vector<std::string>& args);

}  // namespace lom::cli
