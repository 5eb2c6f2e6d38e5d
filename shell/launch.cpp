/*
 * Builds command lines as vectors of words and starts them without a shell, so blanks in a path
 * need no quoting. A command usually takes shape in setting_command, gains a file through
 * with_argument and ends in start_program, while program_found can test its first word beforehand.
 * group_files is separate from these and only works out which paths to open.
 */
#include "shell/launch.h"

#include <cstdlib>
#include <filesystem>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/paths.h"
#include "base/process.h"
#include "base/text.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace lom {

namespace {

// The error code keeps a missing or unreachable path from throwing; it simply counts as not
// executable. On Windows any regular file passes.
bool is_executable(const std::filesystem::path& p) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) return false;
#ifdef _WIN32
    return true;
#else
    return ::access(p.c_str(), X_OK) == 0;
#endif
}

// Judges the text alone, without asking the disk, and accepts either slash or a drive colon on
// every platform.
bool is_absolute_dir(std::string_view path) {
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
    return path.size() >= 2 && path[1] == ':';
}

}  // namespace

bool start_program(const std::vector<std::string>& argv, const std::string& working_dir) {
    // A site directory that has gone meanwhile is no reason to refuse the program.
    std::error_code ec;
    const bool there = std::filesystem::is_directory(working_dir, ec);
    return start_detached(argv, there ? working_dir : std::string());
}

bool program_found(const std::string& program) {
    if (program.empty()) return false;
    // A name with a separator is a path and is never searched for on PATH.
    if (program.find('/') != std::string::npos || program.find(kSep) != std::string::npos) {
        return is_executable(program);
    }
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
#ifdef _WIN32
    const char list_sep = ';';
#else
    const char list_sep = ':';
#endif
    for (std::string_view dir : split(path, list_sep)) {
        // An empty PATH entry stands for the current directory, as is the custom on Unix.
        if (dir.empty()) dir = ".";
        const std::filesystem::path at = std::filesystem::path(std::string(dir)) / program;
        if (is_executable(at)) return true;
#ifdef _WIN32
        // A Windows program is named without its ".exe", as "notepad" is.
        if (!at.has_extension() && is_executable(std::filesystem::path(at) += ".exe")) return true;
#endif
    }
    return false;
}

std::vector<std::string> setting_command(const Settings& settings, std::string_view key,
                                         std::string_view fallback) {
    if (std::optional<std::string> set = settings.get(key)) {
        std::optional<std::vector<std::string>> words = split_command(*set);
        // A setting that cannot be split, or that holds no words, gives way to the fallback just
        // as an unset one does.
        if (words && !words->empty()) return *words;
    }
    // The result can be empty, so callers must not take its first word unchecked.
    return split_command(fallback).value_or(std::vector<std::string>{});
}

std::vector<std::string> with_argument(std::vector<std::string> command, const std::string& arg) {
    command.push_back(arg);
    return command;
}

std::vector<std::string> group_files(const FileSystem& fs, const std::string& site_dir,
                                     const std::string& name) {
    std::vector<std::string> out{site_dir + name};
    std::string bytes;
    const std::string group = site_dir + "_group.txt";
    // A group file that cannot be read is treated like a missing one.
    if (!fs.is_file(group) || !fs.read(group, bytes)) return out;
    LineReader reader(bytes);
    for (std::string line; reader.next(line);) {
        if (line.empty()) continue;
        std::string member = with_trailing_sep(native_path(line));
        // With the site directory "/web/" and the name "a.txt", a member line "x" gives
        // "/web/x/a.txt" and "/y" gives "/y/a.txt".
        out.push_back((is_absolute_dir(line) ? member : site_dir + member) + name);
    }
    return out;
}

}  // namespace lom
