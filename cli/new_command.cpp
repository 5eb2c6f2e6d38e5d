// The "new" subcommand: a minimal site (page list, template, style sheet) that builds at once.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common.h"

namespace lom::cli {

namespace {

// Starts a new site: writes the texts held in kNewSite into a directory and prints what to do
// next. The callback of register_new_command hands the parsed DIR to run_new. That function first
// makes the checks that change nothing, then notes which names are taken, then lets make_dirs
// create the directory, and writes last, so a refused directory stays as it was. Problems go to
// one StderrReporter, from which status_of takes the exit status and the decision whether
// next_steps is printed.
struct NewFile {
    std::string_view name;
    std::string_view text;
};

// Lines end with CR LF, as every file the program writes does.
constexpr NewFile kNewSite[] = {
    {"_html.txt",
     "; The page list: definitions first, then one entry per page; \"@FILE =\" opens an entry.\r\n"
     "@@1 = My site\r\n"
     "??1 = <li><b>!2</b></li>|<li><a href=\"!1.@HTMASP\">!2</a></li>\r\n"
     "\r\n"
     "@FILE = index\r\n"
     "@TITLE = Welcome\r\n"
     "<h1>Welcome to @@1</h1>\r\n"
     "<p>This page and the next are written from _html.txt into the frame of "
     "_template.txt.</p>\r\n"
     "\r\n"
     "@FILE = about\r\n"
     "@TITLE = About\r\n"
     "<h1>About</h1>\r\n"
     "<p>Add a page with a new \"@FILE =\" line and run lom build again.</p>\r\n"},
    {"_template.txt",
     "; The frame of every page: the page's own lines go where BODY HERE stands.\r\n"
     "; lang names the pages' language (en, de, fr, ...); pages of their own head block take\r\n"
     "; it too.\r\n"
     "<!doctype html>\r\n"
     "<html lang=\"en\">\r\n"
     "<head>\r\n"
     "<meta charset=\"utf-8\">\r\n"
     "<title>@TITLE - @@1</title>\r\n"
     "<link rel=\"stylesheet\" href=\"style.css\">\r\n"
     "</head>\r\n"
     "<body>\r\n"
     "<ul class=\"menu\">\r\n"
     "??1[index|Home]\r\n"
     "??1[about|About]\r\n"
     "</ul>\r\n"
     "<!--BODY HERE-->\r\n"
     "<p class=\"foot\">Page @XOFY_X of @XOFY_Y</p>\r\n"
     "</body>\r\n"
     "</html>\r\n"},
    {"style.css",
     "body { font-family: sans-serif; max-width: 40em; margin: 2em auto; padding: 0 1em; }\r\n"
     ".menu { list-style: none; padding: 0; }\r\n"
     ".menu li { display: inline; margin-right: 1em; }\r\n"
     ".foot { color: #666; font-size: small; }\r\n"},
};

/// Creates DIR and any missing parents; false (reported) when that fails.
bool make_dirs(FileSystem& fs, Reporter& reporter, const std::string& dir) {
    // Tries ever longer prefixes of dir, so a parent exists before its child is made. "a/b/c"
    // gives "a", "a/b" and "a/b/c"; a doubled slash only adds a round for a directory that is
    // already there.
    std::string path;
    std::size_t pos = 0;
    // pos passes dir.size() only after the piece that ends at the end of the text, since the
    // missing slash is taken to stand there.
    while (pos <= dir.size()) {
        std::size_t slash = dir.find('/', pos);
        if (slash == std::string::npos) slash = dir.size();
        path = dir.substr(0, slash);
        pos = slash + 1;
        // The path is empty for the leading slash of "/srv/x", whose first real step is "/srv".
        if (path.empty() || fs.is_dir(path)) continue;
        // A file in the way is told apart before make_dir is tried. Parents made in earlier rounds
        // stay when a later one fails.
        if (fs.is_file(path) || !fs.make_dir(path)) {
            reporter.message(nullptr, "Cannot create the directory " + path);
            return false;
        }
    }
    return true;
}

/// What to do after "lom new DIR", for a reader who has not used lom before.
std::string next_steps(const std::string& dir) {
#ifdef _WIN32
    const std::string preview =
        "  lom watch " + dir + "   build now and on every save (Ctrl-C ends it)\n";
    const std::string guide = "guide.html beside lom.exe";
#else
    const std::string preview = "  lom serve " + dir +
                                "   preview on http://127.0.0.1:8080/, rebuilt on every save "
                                "(Ctrl-C ends it)\n";
    const std::string guide = "man lom-site";
#endif
    // dir has to end in a slash, because file names are appended to it directly: "blog/" gives
    // "blog/_html.txt".
    return "Next:\n  edit " + dir + "_html.txt (the pages) and " + dir +
           "_template.txt (the frame of each)\n" + preview + "  lom build " + dir +
           "   write the pages, " + dir + "index.htm and " + dir + "about.htm\n" +
           "  then upload the .htm pages and style.css to your web space\n" +
           "The page list, the template and every macro are explained in " + guide + ".\n";
}

int run_new(const std::string& given) {
    // From here on dir has at least one character, which dir.back() below relies on.
    const std::string dir = given.empty() ? "." : given;
    StderrReporter reporter;
    RealFileSystem fs;
    if (fs.is_file(dir)) {
        reporter.message(nullptr, dir + " is a file, not a directory");
        return 1;
    }
    // "blog" and "blog/" both become "blog/", so the paths below are spelled alike however DIR was
    // typed.
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    // Either file alone is the start of a site the user made: nothing is written then.
    for (std::string_view name :
         {std::string_view("_html.txt"), std::string_view("_template.txt")}) {
        // Only a file refuses the whole run; a directory of that name passes here and lands in
        // kept below.
        if (fs.is_file(prefix + std::string(name))) {
            reporter.message(nullptr, dir + " already holds " + std::string(name) +
                                          ": no new site is written there");
            return 1;
        }
    }
    // Any other file of the same name is the user's own and keeps its bytes; so does
    // whatever else stands under that name.
    std::vector<std::string> kept;
    // Collected before the first write, so that kept names what the user had and nothing this run
    // made.
    for (const NewFile& f : kNewSite) {
        const std::string path = prefix + std::string(f.name);
        if (fs.is_file(path) || fs.is_dir(path)) kept.push_back(path);
    }
    if (!make_dirs(fs, reporter, dir)) return 1;
    int written = 0;
    std::string names;
    for (const NewFile& f : kNewSite) {
        const std::string path = prefix + std::string(f.name);
        if (std::find(kept.begin(), kept.end(), path) != kept.end()) continue;
        // A failed write does not end the loop: the remaining files are still tried, and the count
        // and the list below name those that succeeded.
        if (fs.write(path, f.text) == WriteResult::kFailed) {
            reporter.message(nullptr, "Cannot write " + path);
        } else {
            ++written;
            // The separator carries the colon, so that the line reads "2 files written:
            // blog/_html.txt, blog/_template.txt", or plain "0 files written" when there is
            // nothing to list.
            names += (names.empty() ? ": " : ", ") + path;
        }
    }
    reporter.end_progress();
    if (!quiet()) {
        for (const std::string& path : kept) {
            std::cout << path << " is already there and is left as it is\n";
        }
        std::cout << written << " files written" << names << '\n';
        // The advice assumes a complete site, so it is left out after a reported problem. It gets
        // prefix, not dir, for the closing slash.
        if (status_of(reporter) == 0) std::cout << next_steps(prefix);
    }
    return status_of(reporter);
}

}  // namespace

void register_new_command(CLI::App& app, Context& ctx) {
    // Parsing happens after this function has returned, so the text the option writes into is
    // shared with the callback, which keeps it alive.
    auto dir = std::make_shared<std::string>();
    CLI::App* cmd = app.add_subcommand(
        "new",
        "Starts a new site that builds at once. Writes a page list (_html.txt) of two pages, a "
        "template (_template.txt) "
        "and a style sheet (style.css) into DIR, created when missing, so that lom build DIR "
        "works at once, and says what to do next. A file that is already there is never "
        "replaced: a directory that holds _html.txt or _template.txt is refused, any other "
        "file of the same name is left as it is.");
    cmd->add_option("DIR", *dir, "Directory of the new site")->required();
    cmd->callback([dir, &ctx] { ctx.exit_code = run_new(*dir); });
}

}  // namespace lom::cli
