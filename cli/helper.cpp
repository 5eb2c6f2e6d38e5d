/*
 * Finds a helper program relative to the running executable and replaces this process with it, so
 * the helper's exit status becomes the command's own. Whatever follows execv runs only when the
 * start failed.
 */
#include "cli/helper.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "cli/common.h"

namespace lom::cli {

namespace {

/// The helper beside the installed lom (in its libexec directory), else beside lom itself
/// (the build tree).
std::string helper_path(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return name;
    const std::filesystem::path dir = self.parent_path();
    const std::filesystem::path installed = dir / LOM_LIBEXEC_FROM_BIN / name;
    if (::access(installed.c_str(), X_OK) == 0) return installed.lexically_normal().string();
    return (dir / name).string();
}

}  // namespace

int run_helper(const std::string& name, const std::vector<std::string>& args) {
    const std::string path = helper_path(name);
    std::vector<std::string> words = {path};
    words.insert(words.end(), args.begin(), args.end());
    // Ends in a null pointer, as execv demands, and points into words, which must not change from
    // here on.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // Buffered output would be lost when execv replaces the process.
    std::cout.flush();
    ::execv(path.c_str(), argv.data());
    // Taken first, since later calls may overwrite errno.
    const std::string why = std::strerror(errno);
    StderrReporter reporter;
    reporter.message(nullptr, "Cannot start " + path + ": " + why);
    return 1;
}

}  // namespace lom::cli
