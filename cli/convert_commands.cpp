// Subcommands of the text converters: standard input to standard output.
#include <CLI/CLI.hpp>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/common.h"
#include "lom/utilities.h"

namespace lom::cli {

namespace {

// Turns text from standard input into converted text on standard output, in a mode picked by name.
// Registration binds the parser to a shared ConvertArgs; after parsing, the callback turns the
// mode name into a ConvertMode, lets check_options refuse a box that belongs to another mode, and
// hands over to run_convert. The order matters: a misplaced box is refused before the user has
// typed any text.
struct ConvertArgs {
    std::string mode;
    bool single_spaced = false;
    bool links_list = false;
    bool poetry_br_p = false;
    bool poetry_br_br = false;
    bool keep_smart_quotes = false;
    // The value used when --prefix is left out: the cells a and b then come out as !!1[a|b]. The
    // help shows its own copy, set by default_str below, so the two must change together.
    std::string prefix = "!!1";
    // The prefix text cannot tell whether the option was given, since an explicit !!1 equals the
    // default. The callback sets this from the option's count before check_options reads it.
    bool prefix_given = false;
};

// Shown as the footer of the command's help, so it passes through wrap_text. Mode names start
// after two blanks and their texts at column 15; the gap of at least two blanks is how wrap_text
// finds the column for a line it must break. A name longer than 11 letters would close that gap.
constexpr const char* kModeHelp =
    "Modes:\n"
    "  html         \"Convert to HTML\": plain text (a mail, a poem, a list of links) to\n"
    "               HTML paragraphs; accented letters, curly quotes and dashes become\n"
    "               character references, bullets list items, blanks single.\n"
    "  rs           \"Make x=rs(\"x\") from tab delim\": each tab-separated field name f\n"
    "               becomes f=rs(\"f\") on a line of its own.\n"
    "  js           \"make into js write\": a script tag for _player.js and one\n"
    "               document.write('...') per non-empty line, ' escaped as \\'.\n"
    "  getnames     \"Extract name fields\": the NAME=\"...\" fields of an HTML form become\n"
    "               an @FORMREAD: line and an @SENDEMAIL: block to the address set as\n"
    "               form_recipient in settings.ini.\n"
    "  cleanquotes  \"Clean quotes etc.\": character references as html does, lines whose\n"
    "               second character is a tab become <li> items, blanks single.\n"
    "  news         \"News header\": a first line !!n|file|title|... becomes a page entry\n"
    "               (@file, @title, the other news snippet, ++txt\\file.txt, @@EOY).\n"
    "  tabtopipe    \"Tab to Pipe\": a table with one snippet call PREFIX[a|b|...] per line,\n"
    "               the tab-separated cells as its parameters.\n"
    "  paragraphs   \"<p>...</p>\": every line but the last that ends in <p> becomes\n"
    "               <p>line</p>.\n"
    "Of several html boxes --single-spaced wins, then --poetry-br-p, then --poetry-br-br;\n"
    "--links-list goes with each.\n"
    "Input is UTF-8 when it is valid UTF-8, else Windows-1252; output is UTF-8 with CR LF\n"
    "line ends. When the input cannot be converted, a message goes to standard error, the\n"
    "input is written out unchanged and the exit status is 1.";

// Takes the bytes as they are up to the end of the stream. Empty input gives an empty string:
// inserting nothing sets the fail bit of the local stream, which str() ignores.
std::string read_all(std::istream& in) {
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each check box belongs to one mode; naming it with another is a usage error.
void check_options(const ConvertArgs& a, ConvertMode mode) {
    const bool html_box = a.single_spaced || a.links_list || a.poetry_br_p || a.poetry_br_br;
    if (html_box && mode != ConvertMode::kHtml) {
        // Thrown inside the parse callback, this reaches run_command as a CLI::ParseError and ends
        // in exit status 2, not the 1 of a failed conversion.
        throw CLI::ValidationError(
            "--single-spaced, --links-list, --poetry-br-p and "
            "--poetry-br-br apply to the html mode only");
    }
    if (a.keep_smart_quotes && mode != ConvertMode::kCleanQuotes) {
        throw CLI::ValidationError("--keep-smart-quotes applies to the cleanquotes mode only");
    }
    if (a.prefix_given && mode != ConvertMode::kTabToPipe) {
        throw CLI::ValidationError("--prefix applies to the tabtopipe mode only");
    }
}

int run_convert(const ConvertArgs& a, ConvertMode mode) {
    StderrReporter reporter;
    ConvertOptions options;
    options.html.single_spaced = a.single_spaced;
    options.html.links_list = a.links_list;
    options.html.poetry_br_p = a.poetry_br_p;
    options.html.poetry_br_br = a.poetry_br_br;
    options.keep_smart_quotes = a.keep_smart_quotes;
    options.prefix = decode_text(a.prefix);
    if (mode == ConvertMode::kGetNames) {
        RealFileSystem fs;
        const Settings settings = Settings::load(fs, config_dir());
        if (auto to = settings.get(kFormRecipientKey)) options.recipient = decode_text(*to);
        options.settings_file = config_dir() + "settings.ini";
    }
#ifdef _WIN32
    // Line ends are the converters' business: no text-mode translation on the way.
    _setmode(_fileno(stdin), _O_BINARY);
    // In text mode the Windows runtime writes LF as CR LF, so a CR LF from a converter would come
    // out as CR CR LF. The mode must be set before any text passes through.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Descriptor 0 is standard input. A notice is not counted as a message, so waiting at a
    // terminal does not change the exit status.
    if (is_terminal(0)) {
#ifdef _WIN32
        reporter.notice(
            "lom convert reads the text from standard input: type or paste it, then "
            "press Ctrl-Z and Enter.");
#else
        reporter.notice(
            "lom convert reads the text from standard input: type or paste it, then "
            "press Ctrl-D.");
#endif
    }
    const std::string input = read_all(std::cin);
    const auto result = convert_text(mode, converter_input(input), options, reporter);
    // The fallback is the bytes as read, not what converter_input made of them; otherwise a failed
    // conversion could still alter the text.
    const std::string out = result ? encode_utf8(*result) : input;
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Output can sit in the buffer until here, so a full disk may show only after the flush. The
    // message below then makes status_of return 1.
    std::cout.flush();
    if (!std::cout) {
        reporter.message(nullptr, "Cannot write the converted text to standard output");
    }
    return status_of(reporter);
}

}  // namespace

void register_convert_commands(CLI::App& app, Context& ctx) {
    // The parser writes into these fields and the callback runs after this function has returned,
    // so the callback holds a share of them. ctx is captured by reference and must outlive the
    // parse.
    auto args = std::make_shared<ConvertArgs>();
    CLI::App* convert = app.add_subcommand(
        "convert",
        "Converts text from standard input to standard output (the text converters). On a "
        "terminal, type the text and end it with Ctrl-D (Ctrl-Z and Enter on Windows).");
    std::vector<std::string> names;
    for (const ConvertModeName& m : convert_mode_names()) names.emplace_back(m.name);
    convert->add_option("MODE", args->mode, "The converter (see Modes below)")
        ->required()
        ->check(CLI::IsMember(names));
    convert->add_flag("--single-spaced", args->single_spaced,
                      "html: every non-empty line is a paragraph of its own (\"Single spaced\")");
    convert->add_flag("--links-list", args->links_list,
                      "html: no <p> around the whole text (\"No <p> (links list)\")");
    convert->add_flag("--poetry-br-p", args->poetry_br_p,
                      "html: lines end in <br>, an empty line ends a <p> stanza "
                      "(\"Poetry (br & p)\")");
    convert->add_flag("--poetry-br-br", args->poetry_br_br,
                      "html: lines end in <br>, an empty line becomes <br><br> "
                      "(\"Poetry (br & br-br)\")");
    convert->add_flag("--keep-smart-quotes", args->keep_smart_quotes,
                      "cleanquotes: curly quotes become plain ' and \" instead of &lsquo; "
                      "&rsquo; &ldquo; &rdquo;");
    CLI::Option* prefix = convert->add_option("--prefix", args->prefix,
                                              "tabtopipe: the snippet call in front of each row");
    prefix->default_str("!!1");
    convert->footer(kModeHelp);
    convert->callback([args, prefix, &ctx] {
        args->prefix_given = prefix->count() > 0;
        // The IsMember check has already turned away other words, so the dereference relies on
        // convert_mode knowing each name that convert_mode_names() lists.
        const ConvertMode mode = *convert_mode(args->mode);
        check_options(*args, mode);
        ctx.exit_code = run_convert(*args, mode);
    });
}

}  // namespace lom::cli
