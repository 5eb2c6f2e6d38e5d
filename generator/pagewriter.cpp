#include "generator/pagewriter.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "base/filesystem.h"
#include "base/paths.h"
#include "base/text.h"
#include "expansion/expandline.h"
#include "expansion/linecontext.h"
#include "expansion/macros.h"
#include "generator/build.h"
#include "generator/inputs.h"
#include "generator/lists.h"
#include "generator/pagelist.h"
#include "generator/pagequeue.h"
#include "generator/redirect.h"
#include "generator/runstate.h"
#include "generator/singlepage.h"
#include "generator/templateline.h"

namespace lom {

namespace {

bool writer_known_extension(std::string_view line) {
    auto tail = [&](std::size_t n) {
        return line.size() >= n ? to_lower(line.substr(line.size() - n)) : std::string();
    };
    std::string four = tail(4);
    for (std::string_view ext : {".asp", ".htm", ".ram", ".xml", ".txt", ".asx"}) {
        if (four == ext) return true;
    }
    return tail(5) == ".html";
}

void write_template_part(RunState& st, const std::vector<StoredLine>& table, int total) {
    // The line buffer of the pass keeps its capacity from line to line.
    std::string& line = st.pass.line;
    for (st.pass.line_index = 1; st.pass.line_index <= total; ++st.pass.line_index) {
        auto slot = static_cast<std::size_t>(st.pass.line_index - 1);
        if (slot < table.size()) {
            // Most lines of a template are the same on every page.
            if (table[slot].plain) {
                st.pass.write_line(table[slot].text);
                continue;
            }
            line = table[slot].text;
            templateline(st, line, table[slot].origin);
        } else {
            line.clear();
            templateline(st, line, Origin{});
        }
    }
}

/// The bytes of a "!++" file, or nothing (reported) when it cannot be read; a file that
/// exists but cannot be read keeps the page from being written.
bool readraw(RunState& st, std::string_view name, const Origin& origin, std::string& out) {
    std::string path = native_path(trim(name));
    switch (read_input(st, path, out, &origin)) {
        case InputRead::kRead:
            return true;
        case InputRead::kMissing:
            showmsg_at(st, origin, "File " + echo(trim(name)) + " not found");
            return false;
        case InputRead::kUnreadable:
            st.page.refused = true;
            return false;
    }
    return false;
}

/// The "@FILE =" line of the page being written.
const Origin& page_origin(const RunState& st) { return st.site.body_slot(st.page.index, 1).origin; }

/// False (reported) when the page's file must not be written: a name that holds a control
/// character would be cut short by the system, and a file the build reads would be lost.
bool page_name_ok(RunState& st) {
    const Origin& at = st.site.body_slot(st.page.index, 1).origin;
    if (has_control_char(st.page.output_path)) {
        showmsg_at(st, at,
                   "The page name " + echo(st.page.output_path) +
                       " holds a control character; the page is not written");
        return false;
    }
    if (is_input(st, st.page.output_path)) {
        showmsg_at(st, at,
                   "The page file " + echo(st.page.output_path) +
                       " is a file this build reads; the page is not written");
        return false;
    }
    return true;
}

/// True when the page goes into the listed directory and its name was not there: it is new,
/// unless a file of that name was made since, which the writer then finds.
bool listed_as_new(RunState& st) {
    PassState& p = st.pass;
    const std::string& path = st.page.output_path;
    if (!p.listed || path.compare(0, p.listed_dir.size(), p.listed_dir) != 0) return false;
    std::string name = path.substr(p.listed_dir.size());
#ifdef _WIN32
    if (name.find_first_of("/\\") != std::string::npos) return false;
#else
    if (name.find('/') != std::string::npos) return false;
#endif
    // A second page of the same name finds the first.
    return p.listed_names.insert(std::move(name)).second;
}

void finish_page(RunState& st, const PageJob& job) {
    switch (job.result) {
        case WriteResult::kWritten:
            ++st.totals.pages_written;
            st.totals.pages.emplace_back(job.path, job.origin);
            break;
        case WriteResult::kUnchanged:
            ++st.totals.pages_unchanged;
            st.totals.pages.emplace_back(job.path, job.origin);
            break;
        case WriteResult::kFailed:
            ++st.totals.pages_failed;
            ++st.pass.pages_failed;
            showmsg_at(st, job.origin, "Cannot write the page file " + job.path + ": " + job.why);
            break;
    }
    // The upload list holds what this build changed, unless every written page is asked for.
    if (st.env.ftp_match && (job.result == WriteResult::kWritten ||
                             (job.result == WriteResult::kUnchanged && st.env.ftp_record_all))) {
        ftprecord(st, job.path);
    }
}

void take_in(RunState& st, std::deque<PageJob> jobs) {
    // What a page taken in reports or records must not wait for the pages after it: they
    // would be taken in first.
    st.pass.taking_in = true;
    for (PageJob& job : jobs) {
        finish_page(st, job);
        st.pass.writer->give_buffer(std::move(job.bytes));
    }
    st.pass.taking_in = false;
}

/// Takes in what the writers have written, in page order, once they have written it all.
void settle(RunState& st) {
    PageQueue* q = st.pass.writer;
    if (q == nullptr || q->backlog() == 0 || st.pass.taking_in) return;
    take_in(st, q->drain());
}

// While pages are queued, whatever else the build reads, writes or reports waits for them
// first: the file system is then the build's alone, and messages and upload lines come in
// the order of a build that writes each page at once.
class SettlingFileSystem : public FileSystem {
  public:
    // "*st" and "*fs" must remain live while this is in use.
    SettlingFileSystem(RunState& st, FileSystem& fs) : st_(st), fs_(fs) {}
    using FileSystem::read;
    using FileSystem::write;
    bool is_file(const std::string& path) const override { return settled().is_file(path); }
    bool is_dir(const std::string& path) const override { return settled().is_dir(path); }
    bool exists(const std::string& path) const override { return settled().exists(path); }
    bool read(const std::string& path, std::string& out, std::string* reason) const override {
        return settled().read(path, out, reason);
    }
    bool read_prepared(const std::string& path, std::string& out, Prepared& prepared,
                       std::string* reason) const override {
        return settled().read_prepared(path, out, prepared, reason);
    }
    bool read_prefix(const std::string& path, std::size_t max, std::string& out) const override {
        return settled().read_prefix(path, max, out);
    }
    WriteResult write(const std::string& path, std::string_view bytes,
                      std::string* reason) override {
        return settled().write(path, bytes, reason);
    }
    WriteResult write_new(const std::string& path, std::string_view bytes,
                          std::string* reason) override {
        return settled().write_new(path, bytes, reason);
    }
    bool append(const std::string& path, std::string_view bytes) override {
        return settled().append(path, bytes);
    }
    bool make_dir(const std::string& path) override { return settled().make_dir(path); }
    bool remove(const std::string& path) override { return settled().remove(path); }
    bool remove_stale(const std::string& path) override { return settled().remove_stale(path); }
    bool rename(const std::string& from, const std::string& to) override {
        return settled().rename(from, to);
    }
    std::vector<DirEntry> list(const std::string& dir) const override {
        return settled().list(dir);
    }
    // The root is not the writer's to change.
    std::string current_dir() const override { return fs_.current_dir(); }
    bool change_dir(const std::string& path) override { return settled().change_dir(path); }

  private:
    FileSystem& settled() const {
        settle(st_);
        return fs_;
    }
    RunState& st_;
    FileSystem& fs_;
};

class SettlingReporter : public Reporter {
  public:
    // "*st" and "*r" must remain live while this is in use.
    SettlingReporter(RunState& st, Reporter& r) : st_(st), r_(r) {}
    void message(const Origin* origin, std::string_view text) override {
        settle(st_);
        r_.message(origin, text);
    }
    void notice(std::string_view text) override {
        settle(st_);
        r_.notice(text);
    }
    // Progress shows where the making of pages stands; it need not wait for the disk.
    void status(std::string_view text) override { r_.status(text); }
    void pass_label(std::string_view text) override { r_.pass_label(text); }
    void directory(std::string_view text) override { r_.directory(text); }
    void pump() override { r_.pump(); }
    void progress(const Progress& p) override { r_.progress(p); }
    bool busy() const override { return r_.busy(); }
    void set_busy(bool busy) override { r_.set_busy(busy); }
    void request_cancel() override { r_.request_cancel(); }
    bool cancel_requested() const override { return r_.cancel_requested(); }
    void clear_cancel() override { r_.clear_cancel(); }

  private:
    RunState& st_;
    Reporter& r_;
};

/// The processors this process may run on, which a CPU affinity (taskset, a container's
/// quota of CPUs) can make fewer than the machine has.
unsigned usable_cpus() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

/// Four writers take in new pages about three times as fast as one (the file system makes
/// several new files at once); more gain nothing, as they then wait for the directory and for
/// the page making. On one processor a writer would only take turns with the page making:
/// there is none.
int writers(const FileSystem& fs) {
    const unsigned cpus = usable_cpus();
    if (cpus <= 1) return 0;
    if (!fs.parallel_writes()) return 1;
    return static_cast<int>(std::min(cpus, 5u)) - 1;
}

/// The writers of the run, made anew only when the file system or their number changes.
PageQueue& kept_writers(RunState& st, int writers) {
    std::shared_ptr<PageQueue>& q = st.writers;
    if (!q || &q->file_system() != st.env.fs || q->writers() != writers) {
        q.reset();
        q = std::make_shared<PageQueue>(*st.env.fs, writers);
    }
    return *q;
}

/// Puts the writers and the settling front of the file system and reporter in place
/// for a page loop, and the build's own back after it, every queued page written.
class QueuedWriting {
  public:
    QueuedWriting(RunState& st, int writers)
        : st_(st),
          fs_(*st.env.fs),
          reporter_(*st.env.reporter),
          queue_(kept_writers(st, writers)),
          settling_fs_(st, fs_),
          settling_reporter_(st, reporter_) {
        st.pass.writer = &queue_;
        st.env.fs = &settling_fs_;
        st.env.reporter = &settling_reporter_;
    }
    ~QueuedWriting() {
        settle(st_);
        st_.pass.writer = nullptr;
        st_.env.fs = &fs_;
        st_.env.reporter = &reporter_;
    }
    QueuedWriting(const QueuedWriting&) = delete;
    QueuedWriting& operator=(const QueuedWriting&) = delete;

  private:
    RunState& st_;
    FileSystem& fs_;
    Reporter& reporter_;
    PageQueue& queue_;
    SettlingFileSystem settling_fs_;
    SettlingReporter settling_reporter_;
};

// Below this many pages a thread costs more than it saves.
constexpr int kQueuedPages = 4;
// What may wait for the disk at once: enough to ride out a slow write, little memory.
constexpr std::size_t kBacklogPages = 32;
constexpr std::size_t kBacklogBytes = 8 * 1024 * 1024;

void page_loop(RunState& st) {
    for (st.page.index = 1; st.page.index <= st.site.page_total; ++st.page.index) {
        // A cancel takes effect between pages, so that no page is left half written; the pages
        // already made still reach the disk.
        if (st.env.reporter->cancel_requested()) {
            st.totals.cancelled = true;
            return;
        }
        st.env.reporter->progress(
            {st.page.index, st.site.page_total, st.totals.group_site, st.totals.group_sites});
        pagetop(st);
        writebody(st);
        pagebottom(st);
    }
}

}  // namespace

std::string headblock(PageStyle style, std::string_view title, std::string_view lang) {
    if (style == PageStyle::kNaked) return {};
    std::string s = "<html";
    if (!lang.empty()) {
        s += " lang=\"";
        s += lang;
        s += '"';
    }
    s += ">\r\n<head>\r\n<title>";
    s += title;
    s += "</title>\r\n";
    if (style == PageStyle::kNoBodyTemplate) {
        s += "</head>\r\n";
    } else if (style == PageStyle::kNoTemplate) {
        s += "</head>\r\n<body bgcolor=#ffffff text=#000000 link=#0000cc vlink=#551a8b "
             "alink=#ff0000>\r\n";
    } else if (style == PageStyle::kTightNoTemplate) {
        s += "</head>\r\n<body bgcolor=#ffffff text=#000000 link=#0000cc vlink=#551a8b "
             "alink=#ff0000 TOPMARGIN=0 LEFTMARGIN=0 MARGINHEIGHT=0 MARGINWIDTH=0>\r\n";
    } else if (style == PageStyle::kTightPrint) {
        for (std::string_view l :
             {"<style>", "body {color:black;background:white;}",
              ".uber {position:absolute;top:0;left:5px;}",
              ".printclose {text-align:right;font-family:verdana,sans-serif;font-size:8pt;"
              "padding-bottom:8px;}",
              "@media print {", "   .printclose {visibility:hidden}", "}", "</style>", "</head>",
              "<body>"}) {
            s += l;
            s += "\r\n";
        }
        s += "<div class=\"uber\"><div class=\"printclose\"><a "
             "href=\"javascript:this.print()\">PRINT</a> | <a "
             "href=\"javascript:this.close()\">CLOSE</a></div>";
    }
    return s;
}

namespace {

void strip_tags(std::string& s) {
    for (;;) {
        std::size_t lt = s.find('<');
        if (lt == std::string::npos) return;
        std::size_t gt = s.find('>', lt);
        if (gt == std::string::npos) return;
        s.erase(lt, gt - lt + 1);
    }
}

}  // namespace

std::string qtitle(std::string_view title) {
    std::string s(title);
    strip_tags(s);
    replace_all(s, "&", "&amp;");
    replace_all(s, "\"", "&quot;");
    return s;
}

std::string titlekeywords(std::string_view title) {
    std::string s(title);
    strip_tags(s);
    replace_all(s, "&", "");
    replace_all(s, "\"", "");
    replace_all(s, ",", " ");
    replace_all(s, ":", " ");
    replace_all(s, ";", " ");
    for (std::string_view w :
         {" and ", " of ", " the ", " in ", " or ", " for ", " a ", " an ", " is ", " are "}) {
        replace_all_ci(s, w, " ");
    }
    replace_all(s, "  ", " ");
    replace_all(s, " ", ",");
    return s;
}

std::string ftpquote(std::string_view path) {
    const bool plain = std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("._-/+~,=").find(c) != std::string_view::npos;
    });
    if (plain && !path.empty()) return std::string(path);
    std::string q = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    q += '"';
    return q;
}

void ftprecord(RunState& st, const std::string& path) {
    const std::string& tmpl = st.env.ftp_template;
    if (tmpl.find("@@") != std::string::npos && !st.env.ftp_batch.empty()) {
        std::string command = tmpl;
        // The batch file is a script of the FTP client: a name with blanks or its own syntax
        // in it must arrive as one name and do nothing else.
        replace_all(command, "@@", ftpquote(path));
        FileSystem& fs = *st.env.fs;
        RunTotals& t = st.totals;
        // Read once a run: reading it again for every page costs a build the square of its
        // pages, and within a run only this writer adds to it.
        if (!t.ftp_lines_read) {
            t.ftp_lines_read = true;
            std::string bytes;
            if (fs.is_file(st.env.ftp_batch) && fs.read(st.env.ftp_batch, bytes)) {
                for (std::string& l : split_lines(bytes)) t.ftp_lines.insert(std::move(l));
            }
        }
        if (!t.ftp_lines.insert(command).second) return;
        if (!fs.append(st.env.ftp_batch, command + "\r\n")) {
            showmsg(st, "Cannot write " + st.env.ftp_batch);
        }
    }
}

void pagetop(RunState& st) {
    const std::string_view l = st.site.body_slot(st.page.index, 1).text;
    std::string n(from_pos(l, 9));
    std::size_t cut = n.find_last_of("/\\");
    std::string b = cut == std::string::npos ? n : n.substr(cut + 1);
    const bool known = writer_known_extension(l);
    // The server-page and HTM directories are flat: a directory part of the name is dropped
    // there, also from a name that keeps its own extension.
    if (st.pass.asp_pass) {
        st.page.output_name = known ? to_lower(b) : b + ".asp";
        st.page.output_path = st.site.asp_dir + st.page.output_name;
    } else if (st.pass.htm_pass) {
        st.page.output_name = known ? b : b + ".htm";
        st.page.output_path = st.site.htm_dir + st.page.output_name;
    } else {
        st.page.output_name = known ? n : n + ".htm";
        st.page.output_path = st.site.primary_dir + native_path(st.page.output_name);
    }
    st.page.output_stem = st.page.output_path.substr(0, st.page.output_path.find('.'));
    cut = st.page.output_stem.find_last_of("/\\");
    st.page.output_base =
        cut == std::string::npos ? st.page.output_stem : st.page.output_stem.substr(cut + 1);

    const PageLine& title_line = st.site.body_slot(st.page.index, 2);
    st.page.title = title_line.text == kEndMarker
                        ? std::string()
                        : titlestrings(st.site, from_pos(title_line.text, 10));
    st.page.quoted_title = qtitle(st.page.title);
    st.page.forget_title_keywords();

    st.env.reporter->status(shortstatus(st.page.output_path));
    st.env.reporter->pump();

    st.pass.page_out.clear();
    st.pass.page_open = true;
    st.page.refused = !page_name_ok(st);

    const PageRecord& rec = st.site.record(st.page.index);
    switch (rec.style) {
        case PageStyle::kNoTemplate:
        case PageStyle::kTightPrint:
        case PageStyle::kNoBodyTemplate:
        case PageStyle::kTightNoTemplate:
            // A page of its own head block speaks the site's language, which the template
            // declares; without it readers of the page guess.
            st.pass.write_line(headblock(rec.style, rec.title, st.site.template_lang));
            break;
        case PageStyle::kNaked:
            break;
        case PageStyle::kRedirect2:
            st.pass.write_line(redirectpage(rec, 2));
            break;
        case PageStyle::kRedirect:
            st.pass.write_line(redirectpage(rec, 1));
            break;
        case PageStyle::kTemplate:
        case PageStyle::kTemplateTop:
        case PageStyle::kTemplateBottom:
            write_template_part(st, st.site.template_top, st.site.template_top_total);
            break;
    }
}

void writebody(RunState& st) {
    // A page entry of its "@FILE =" line alone has no title line and no body.
    if (st.site.body_slot(st.page.index, 2).text == kEndMarker) return;
    const bool redirect = is_redirect(st.site.record(st.page.index).style);
    LineContext cx = line_context(st);
    // The line buffer of the pass keeps its capacity from line to line.
    std::string& line = st.pass.line;
    for (st.pass.line_index = 3;; ++st.pass.line_index) {
        const PageLine& slot = st.site.body_slot(st.page.index, st.pass.line_index);
        if (slot.text == kEndMarker) break;
        line = slot.text;
        if (!slot.verbatim) write_list(st, expandline(line, slot.origin, cx));
        if (line.compare(0, 3, "!++") == 0) {
            std::string raw;
            if (!readraw(st, from_pos(line, 4), slot.origin, raw)) continue;
            line.swap(raw);
        }
        if (redirect || (st.pass.line_index == 3 && line.empty())) continue;
        st.pass.write_line(line);
    }
}

void pagebottom(RunState& st) {
    const PageStyle style = st.site.record(st.page.index).style;
    const bool framed = style == PageStyle::kTemplate || style == PageStyle::kTemplateTop ||
                        style == PageStyle::kTemplateBottom;
    if (framed) {
        // The template bottom is expanded before the show/hide script is written, so that
        // its sections are in the script's list too and the script stands on every page
        // that has one; the script still comes before the bottom, ahead of its labels.
        std::string& bottom = st.pass.bottom_out;
        bottom.clear();
        st.pass.page_out.swap(bottom);
        write_template_part(st, st.site.template_bottom, st.site.template_bottom_total);
        st.pass.page_out.swap(bottom);
        if (!st.macros.showhide_ids.empty()) write_showhide_script(st.macros, st.pass);
        st.pass.page_out += bottom;
    } else if (!st.macros.showhide_ids.empty()) {
        write_showhide_script(st.macros, st.pass);
    }
    switch (style) {
        case PageStyle::kNoTemplate:
        case PageStyle::kNoBodyTemplate:
            st.pass.write_line("</body>\r\n</html>");
            break;
        case PageStyle::kTightPrint:
            st.pass.write_line("</div></body></html>");
            break;
        case PageStyle::kNaked:
        case PageStyle::kTightNoTemplate:
        case PageStyle::kRedirect:
        case PageStyle::kRedirect2:
            break;
        case PageStyle::kTemplate:
        case PageStyle::kTemplateTop:
        case PageStyle::kTemplateBottom:
            break;
    }
    end_page_macros(st.macros);
    st.pass.page_open = false;
    if (st.page.refused) {
        ++st.totals.pages_failed;
        ++st.pass.pages_failed;
        return;
    }
    PageJob job;
    job.path = st.page.output_path;
    job.origin = page_origin(st);
    job.absent = listed_as_new(st);
    if (st.pass.writer != nullptr) {
        PageQueue& q = *st.pass.writer;
        // The disk falls behind: once it has caught up by half, what it has written is taken
        // in and the writers go on with the rest. Waiting for half, not for one page, spares
        // both sides a sleep and a wake-up for every page.
        if (q.backlog() >= kBacklogPages || q.backlog_bytes() >= kBacklogBytes) {
            take_in(st, q.take_written(q.backlog() / 2));
        }
        job.bytes.swap(st.pass.page_out);
        st.pass.page_out = q.take_buffer();
        q.submit(std::move(job));
        return;
    }
    FileSystem& fs = *st.env.fs;
    job.result = job.absent ? fs.write_new(job.path, st.pass.page_out, &job.why)
                            : fs.write(job.path, st.pass.page_out, &job.why);
    finish_page(st, job);
}

void writepages(RunState& st) {
    if (st.options.single_page_mode) {
        writesinglepage(st);
        return;
    }
    // The raw includes the pages name are read while pages are written: no page written
    // before them may take their place.
    for (const PageLine& l : st.site.pagelist) {
        if (l.text.compare(0, 3, "!++") == 0) expect_input(st, native_path(trim(l.text.substr(3))));
    }
    const int threads = st.site.page_total < kQueuedPages ? 0 : writers(*st.env.fs);
    if (threads == 0) {
        page_loop(st);
        return;
    }
    QueuedWriting queued(st, threads);
    page_loop(st);
}

}  // namespace lom
