// The help texts: the format every command's --help shares, "lom help [COMMAND]" and the
// suggestions for a mistyped command or option.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli/common.h"

namespace lom::cli {

namespace {

/// The usage line first, as other command-line tools print it, and everything wrapped to the
/// terminal.
class HelpFormatter : public CLI::Formatter {
  public:
    // Joins the parts first and wraps them once at the end, because wrap_text reads the columns of
    // names and descriptions from the finished lines.
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override {
        // Sub asks for a command's block within its parent's help. It is returned unwrapped, as
        // the parent's call wraps the joined text.
        if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
        std::ostringstream out;
        out << make_usage(app, name) << '\n';
        out << make_description(app);
        out << make_positionals(app);
        out << make_groups(app, mode);
        out << make_subcommands(app, mode);
        out << '\n' << make_footer(app);
        return wrap_text(out.str(), help_width());
    }

    /// A command in a list is named with its first sentence; its own help has the rest.
    std::string make_subcommand(const CLI::App* sub) const override {
        std::ostringstream out;
        // The last argument is the column where the description starts: "  fixnames" takes 10
        // places and is padded to 13.
        CLI::detail::format_help(out, sub->get_name(), first_sentence(sub->get_description()), 13);
        return out.str();
    }

  private:
    // A full stop ends the sentence when a blank follows and it stands outside quotes and
    // parentheses. In 'Marks pictures as thumbnails ("add _t.gif"). photo.gif becomes ...' the
    // stop in _t.gif is passed over and the text is cut after the closing parenthesis. The stop
    // itself is dropped. An unclosed quote or parenthesis in a description prevents the cut, and
    // the whole text is listed.
    static std::string first_sentence(const std::string& text) {
        int depth = 0;
        bool quoted = false;
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') quoted = !quoted;
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (c == '.' && text[i + 1] == ' ' && depth == 0 && !quoted) return text.substr(0, i);
        }
        return !text.empty() && text.back() == '.' ? text.substr(0, text.size() - 1) : text;
    }
};

// The empty filter matters: get_subcommands({}) gives the registered commands, while
// get_subcommands() without an argument gives those found on the command line.
std::vector<std::string> command_names(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
    return names;
}

const CLI::App* find_command(const CLI::App& app, const std::string& word) {
    for (const CLI::App* sub : app.get_subcommands({})) {
        if (sub->check_name(word)) return sub;
    }
    return nullptr;
}

/// The long option names ("--new-year") an app takes.
std::vector<std::string> long_options(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* opt : app.get_options()) {
        for (const std::string& n : opt->get_lnames()) names.push_back("--" + n);
    }
    return names;
}

// The piece to append to an error, or "" when nothing is close. For biuld, one swapped pair away
// from build, it is "; did you mean 'build'?". Option names come with their dashes, which count
// towards the word length that closest() judges by.
std::string suggestion(const std::string& word, const std::vector<std::string>& candidates) {
    const std::string near = closest(word, candidates);
    return near.empty() ? std::string() : "; did you mean '" + near + "'?";
}

int usage_error(const std::string& text) {
    StderrReporter reporter;
    reporter.message(nullptr, text);
    return 2;
}

}  // namespace

void use_help_format(CLI::App& app) {
    // A subcommand takes over its parent's formatter when it is added, so this has to run before
    // the commands are registered.
    app.formatter(std::make_shared<HelpFormatter>());
    // A usage error names the program and where to read on, as the suggestions do.
    app.failure_message([](const CLI::App* top, const CLI::Error& e) {
        std::string who = top->get_name();
        // Without a filter these are the commands that were parsed, so an error in rename is
        // reported as "lom rename: ..." and points to that command's help.
        for (const CLI::App* sub : top->get_subcommands()) who += " " + sub->get_name();
        if (e.get_name() == "RequiredError" && top->get_subcommands().empty()) {
            return who + ": which command? Try lom new DIR, lom build [DIR] or lom help\n";
        }
        return who + ": " + e.what() + " (see " + who + " --help)\n";
    });
}

// Walks the raw words before the parser sees them and stops at the first unknown one. Until a
// command is found, long options are checked against the program's own; after that, the command's
// count as well.
int check_words(const CLI::App& app, int argc, char** argv) {
    const CLI::App* command = nullptr;
    const std::vector<std::string> top = long_options(app);
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") break;
        if (word.size() > 2 && word.compare(0, 2, "--") == 0) {
            // The value is cut off for the lookup: --prefix=x is looked up as --prefix. Without
            // '=' find returns npos and substr keeps the whole word.
            const std::string name = word.substr(0, word.find('='));
            std::vector<std::string> known = top;
            if (command != nullptr) {
                const std::vector<std::string> own = long_options(*command);
                // The command's own options go in front because closest() keeps the first of
                // equally near candidates, so they win a tie against the program's.
                known.insert(known.begin(), own.begin(), own.end());
            }
            if (std::find(known.begin(), known.end(), name) != known.end()) continue;
            const std::string who = command ? "lom " + command->get_name() : "lom";
            return usage_error(who + ": unknown option '" + name + "'" + suggestion(name, known) +
                               " (see " + who + " --help)");
        }
        // Short options and a lone "-" are left to the parser, as are plain words after the
        // command, such as a directory.
        if (word.empty() || word[0] == '-' || command != nullptr) continue;
        // The first word that is no option names the command.
        command = find_command(app, word);
        if (command == nullptr) {
            return usage_error("lom: unknown command '" + word + "'" +
                               suggestion(word, command_names(app)) + " (see lom --help)");
        }
    }
    return 0;
}

void register_help_command(CLI::App& app, Context& ctx) {
    auto topic = std::make_shared<std::string>();
    CLI::App* help = app.add_subcommand(
        "help",
        "Prints the help of lom or of one command. lom help COMMAND prints the same text "
        "as lom COMMAND --help.");
    help->add_option("COMMAND", *topic, "The command to describe");
    help->callback([&app, help, topic, &ctx] {
        const CLI::App* about = &app;
        std::string name = app.get_name();
        if (!topic->empty()) {
            // Looked up when the command runs, not when it is registered, so commands added after
            // help are found too.
            about = find_command(app, *topic);
            if (about == nullptr || about == help) {
                if (about == nullptr) {
                    ctx.exit_code =
                        usage_error("lom help: unknown command '" + *topic + "'" +
                                    suggestion(*topic, command_names(app)) + " (see lom --help)");
                    return;
                }
            }
            name += " " + about->get_name();
        }
        // Uses the command's own formatter and its full name, such as "lom build", so that the
        // usage line matches what --help prints.
        std::cout << about->get_formatter()->make_help(about, name, CLI::AppFormatMode::Normal);
    });
}

}  // namespace lom::cli
