#include "cli/helper.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "base/paths.h"
#include "base/process.h"
#include "cli/common.h"

namespace lom::cli {

#ifdef _WIN32

int run_helper(const std::string& name, const std::vector<std::string>& args) {
    // Windows cannot replace a process by another: the helper runs in this console, with
    // these standard handles, and its exit status becomes this one's. It stands beside lom.exe.
    const std::filesystem::path self(wide_from_bytes(program_path()));
    std::vector<std::string> words = {
        utf8_from_wide((self.parent_path() / (wide_from_bytes(name) + L".exe")).native())};
    words.insert(words.end(), args.begin(), args.end());
    std::cout.flush();
    std::cerr.flush();
    std::string why;
    if (const std::optional<int> status = run_in_this_console(words, &why)) return *status;
    StderrReporter reporter;
    reporter.message(nullptr, why);
    return 1;
}

#else

namespace {

/// The helper beside the installed lom (in its libexec directory), else beside lom itself
/// (the build tree).
std::string helper_path(const std::string& name) {
    const std::string self = program_path();
    if (self.empty()) return name;
    const std::filesystem::path dir = std::filesystem::path(self).parent_path();
    const std::filesystem::path installed = dir / LOM_LIBEXEC_FROM_BIN / name;
    if (::access(installed.c_str(), X_OK) == 0) return installed.lexically_normal().string();
    return (dir / name).string();
}

}  // namespace

int run_helper(const std::string& name, const std::vector<std::string>& args) {
    const std::string path = helper_path(name);
    std::vector<std::string> words = {path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::cout.flush();
    ::execv(path.c_str(), argv.data());
    const std::string why = std::strerror(errno);
    StderrReporter reporter;
    reporter.message(nullptr, "Cannot start " + path + ": " + why);
    return 1;
}

#endif

}  // namespace lom::cli
