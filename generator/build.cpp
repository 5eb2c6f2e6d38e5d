#include "generator/build.h"

#include <unordered_map>
#include <utility>

#include "base/filesystem.h"
#include "base/paths.h"
#include "base/reporter.h"
#include "base/text.h"
#include "generator/inputs.h"
#include "generator/lists.h"
#include "generator/pagelist.h"
#include "generator/pagewriter.h"
#include "generator/template.h"

namespace lom {

Build::Build(FileSystem& fs, Reporter& reporter, const Settings& settings, std::string config_dir,
             const Clock& clock) {
    st_.env.fs = &fs;
    st_.env.reporter = &reporter;
    st_.env.settings = &settings;
    st_.env.config_dir = std::move(config_dir);
    st_.env.clock = &clock;
    const DateTime start = clock.now();
    st_.env.today = today_text(start);
    st_.env.year = year_text(start);
}

bool Build::doit() {
    beginrun(st_);
    return lom::doit(st_);
}

void beginrun(RunState& st) {
    st.totals = RunTotals{};
    // The page fields outlive a build for the single-page document of that build only; a
    // later command must not see the last page of an earlier one.
    st.page = CurrentPage{};
    st.pass.pages_failed = 0;
    st.site.inputs.clear();
}

void showmsg(RunState& st, std::string_view text) { st.env.reporter->message(nullptr, text); }

void showmsg_at(RunState& st, const Origin& origin, std::string_view text) {
    st.env.reporter->message(&origin, text);
}

std::string shortdir(std::string_view path) {
    if (path.size() <= 40) return std::string(path);
    return std::string(path.substr(0, 6)) + "..." + std::string(path.substr(path.size() - 30));
}

std::string shortstatus(std::string_view path) {
    if (path.size() <= 35) return std::string(path);
    return std::string(path.substr(0, 13)) + "..." + std::string(path.substr(path.size() - 20));
}

void showdir(RunState& st, std::string_view path) {
    st.env.reporter->directory(shortdir(path));
    st.env.reporter->pump();
}

void getthisdir(RunState& st) { st.site.this_dir = last_component(st.env.fs->current_dir()); }

void resetrun(RunState& st) {
    st.site.primary_dir.clear();
    st.site.asp_dir.clear();
    st.site.htm_dir.clear();
    st.site.style_text.clear();
    st.site.asp_dir_set = false;
    st.site.htm_dir_set = false;
    st.macros.warning_given = false;
    st.site.page_count = 0;
    st.site.page_total = 0;
    st.site.template_top_total = 0;
    st.site.template_bottom_total = 0;
    st.site.pagelist.clear();
    st.site.records.clear();
    st.site.noindex.clear();
    st.site.body_begin.clear();
    st.site.body_size.clear();
    for (auto& table : st.site.user_strings) {
        for (auto& slot : table) slot.clear();
    }
    st.site.template_top.clear();
    st.site.template_bottom.clear();
    st.blocks.start_build();
}

namespace {

/// Removes what killed runs left beside the pages: their temporary files match no pattern
/// of the program, but they would stay forever. Those that another build of the site is
/// writing stay.
void remove_stale_temporaries(RunState& st) {
    const ParsedSite& site = st.site;
    const std::string& dir = st.pass.asp_pass   ? site.asp_dir
                             : st.pass.htm_pass ? site.htm_dir
                                                : site.primary_dir;
    FileSystem& fs = *st.env.fs;
    st.pass.listed_names.clear();
    for (const DirEntry& e : fs.list(dir)) {
        if (!e.is_dir && is_temporary_name(e.name)) {
            fs.remove_stale(dir + e.name);
        } else {
            st.pass.listed_names.insert(e.name);
        }
    }
    // The listing tells the page writer which pages are new.
    st.pass.listed_dir = dir;
    st.pass.listed = true;
}

std::string place(const Origin& origin) {
    return (origin.file != nullptr ? *origin.file : std::string()) + ":" +
           std::to_string(origin.line);
}

/// The key under which two page paths name one file.
std::string same_file_key(const std::string& path) {
#ifdef _WIN32
    // The file names of Windows do not tell letter case apart.
    return to_lower(path);
#else
    return path;
#endif
}

void tell_once(RunState& st, BuildNotices::Kind kind, const Origin& at, std::string_view text) {
    if (st.notices.pages.insert({kind, at.file, at.line}).second) showmsg_at(st, at, text);
}

bool framed(PageStyle style) {
    return style == PageStyle::kTemplate || style == PageStyle::kTemplateTop ||
           style == PageStyle::kTemplateBottom;
}

/// True when the page file's name is its extension alone, as an "@FILE =" line without a
/// name gives it.
bool nameless(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    return trim(name.substr(0, name.rfind('.'))).empty();
}

/// Says what the pages of the pass came to where it is not what their page list seems to ask
/// for: a page without a name, a file written twice, a template without its body marker. The
/// pages stay as they were written. `first` is the pass's first entry of the written pages.
void tell_about_pages(RunState& st, std::size_t first) {
    const auto& written = st.totals.pages;
    std::unordered_map<std::string, Origin> by_file;
    by_file.reserve(written.size() - first);
    for (std::size_t i = first; i < written.size(); ++i) {
        const auto& [path, origin] = written[i];
        if (nameless(path)) {
            tell_once(st, BuildNotices::kNoName, origin,
                      "@FILE = names no file: the page is written as " + echo(path));
        }
        const auto [seen, fresh] = by_file.try_emplace(same_file_key(path), origin);
        if (fresh) continue;
        // The file holds the later page only, so it counts once.
        ++st.pass.pages_repeated;
        tell_once(st, BuildNotices::kSameFile, origin,
                  "The page file " + echo(path) + " is also written by " + place(seen->second) +
                      ": this later page replaces it");
    }
    const std::string& tmpl = st.site.template_without_marker;
    if (tmpl.empty() || st.notices.template_told) return;
    for (int k = 1; k <= st.site.page_total; ++k) {
        if (!framed(st.site.record(k).style)) continue;
        st.notices.template_told = true;
        showmsg(st, echo(tmpl) +
                        " has no <!--BODY HERE--> line: the pages it frames hold only "
                        "their bodies");
        return;
    }
}

/// False when an input exists but could not be read, or when the page list stopped at an
/// error (a limit, a missing include, an illegal path): the pass then writes no page, so that
/// good pages are not replaced by pages made without that file, and the build ends there, so
/// that its lists are not made from part of the page list. A later pass would only stop at
/// the same line again.
bool run_pass(RunState& st) {
    st.pass.pages_failed = 0;
    st.pass.pages_repeated = 0;
    st.pass.input_unreadable = false;
    if (!readtemplate(st)) return false;
    if (!readpagelist(st)) return false;
    if (!parsepagelist(st) || st.pass.input_unreadable) return false;
    remove_stale_temporaries(st);
    const std::size_t first = st.totals.pages.size();
    writepages(st);
    // The single document is one file, framed by no template.
    if (!st.options.single_page_mode) tell_about_pages(st, first);
    return true;
}

}  // namespace

bool dobuild(RunState& st) {
    FileSystem& fs = *st.env.fs;
    if (!fs.is_file("_template.txt") || !fs.is_file("_html.txt")) {
        showmsg(st, "OOPS! Missing _html.txt, _template.txt");
        return false;
    }
    resetrun(st);
    getthisdir(st);
    // A pair opened in one site must not close in the next site of a group batch.
    st.macros.pending_after.clear();
    st.var_plans.by_line.clear();
    st.notices = BuildNotices{};

    st.site.ext_word = "htm";
    if (!run_pass(st)) return false;

    if (st.site.asp_dir_set && !st.totals.cancelled) {
        resetrun(st);
        st.pass.asp_pass = true;
        st.site.ext_word = "asp";
        st.env.reporter->pass_label("ASP");
        const bool done = run_pass(st);
        st.pass.asp_pass = false;
        st.env.reporter->pass_label("");
        if (!done) return false;
    }
    if (st.site.htm_dir_set && !st.totals.cancelled) {
        // No reset here: every table is refilled by its own reader, and the warning flag and
        // the collected style text carry over from the ASP pass.
        st.pass.htm_pass = true;
        st.site.ext_word = "asp";
        st.env.reporter->pass_label("HTM");
        const bool done = run_pass(st);
        st.pass.htm_pass = false;
        st.env.reporter->pass_label("");
        if (!done) return false;
    }

    // The count is the last pass's, as the status line always showed it, less the pages of
    // that pass that could not be written, and counting a file written twice once.
    std::string status =
        std::to_string(st.page.index - 1 - st.pass.pages_failed - st.pass.pages_repeated) +
        " files written";
    if (st.totals.pages_failed > 0)
        status += ", " + std::to_string(st.totals.pages_failed) + " failed";
    if (st.totals.cancelled) {
        st.env.reporter->status(status + "; cancelled");
        return false;
    }
    writetoc(st);
    st.env.reporter->status(status);
    return true;
}

bool doit(RunState& st) {
    if (st.env.fs->is_file("_singlehtml.txt")) {
        st.options.single_page_mode = true;
        const bool single_done = dobuild(st);
        st.options.single_page_mode = false;
        if (st.totals.cancelled) return false;
        return dobuild(st) && single_done;
    }
    return dobuild(st);
}

}  // namespace lom
