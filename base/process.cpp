#include "base/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/config.h"

extern char** environ;

namespace lom {

std::optional<std::vector<std::string>> split_command(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote == '\'') {
            if (c == '\'') {
                quote = 0;
            } else {
                word += c;
            }
        } else if (quote == '"') {
            if (c == '"') {
                quote = 0;
            } else if (c == '\\' && i + 1 < text.size() &&
                       (text[i + 1] == '"' || text[i + 1] == '\\')) {
                word += text[++i];
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else if (c == '\'' || c == '"') {
            quote = c;
            in_word = true;
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
            in_word = true;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quote != 0) return std::nullopt;
    if (in_word) words.push_back(std::move(word));
    return words;
}

bool start_detached(const std::vector<std::string>& argv, const std::string& working_dir) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    std::vector<std::string> store = argv;
    for (auto& a : store) args.push_back(a.data());
    args.push_back(nullptr);
    // A double fork leaves the program to init, so no zombie is left while we run on.
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        setsid();
        // Only the middle child moves; this process keeps its own directory.
        if (!working_dir.empty() && chdir(working_dir.c_str()) != 0) _exit(126);
        pid_t pid = 0;
        int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
        _exit(rc == 0 ? 0 : 127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> editor_command(const Settings& settings) {
    std::vector<std::string_view> candidates;
    std::optional<std::string> set = settings.get("editor");
    if (set) candidates.push_back(*set);
    const char* visual = std::getenv("VISUAL");
    if (visual != nullptr) candidates.push_back(visual);
    const char* editor = std::getenv("EDITOR");
    if (editor != nullptr) candidates.push_back(editor);
    for (std::string_view c : candidates) {
        auto words = split_command(c);
        if (words && !words->empty()) return *words;
    }
    return {"xdg-open"};
}

bool open_in_editor(const Settings& settings, const std::string& path,
                    const std::string& working_dir) {
    std::vector<std::string> argv = editor_command(settings);
    argv.push_back(path);
    return start_detached(argv, working_dir);
}

}  // namespace lom
