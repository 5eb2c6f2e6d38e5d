/*
 * Gives a front end one call for each command and returns the outcome as a `Summary`. The commands
 * go through `Session::run`, which refuses to start while another is running, hands the shared run
 * state to the command's function and then copies the totals out. `CountingReporter` sits between
 * the build and the front end's reporter to count messages. The run state outlives a command, so
 * options set for one are put back after it.
 */
#include "lom/session.h"

#include <cstdlib>
#include <utility>

#include "base/process.h"
#include "dirtools/nametools.h"
#include "generator/build.h"
#include "generator/group.h"
#include "news/newsform.h"
#include "news/newsitem.h"
#include "pictures/picsizer.h"
#include "pictures/titlegrab.h"
#include "shell/startup.h"

namespace lom {

/// Passes everything to the front end's reporter and counts the messages of one operation.
class CountingReporter final : public Reporter {
  public:
    // Keeps a reference only, so the inner reporter must live longer than this object.
    explicit CountingReporter(Reporter& inner) : inner_(inner) {}

    // Only messages are counted; notices and status texts pass through uncounted.
    void message(const Origin* origin, std::string_view text) override {
        ++messages_;
        inner_.message(origin, text);
    }
    void notice(std::string_view text) override { inner_.notice(text); }
    void status(std::string_view text) override {
        // Copied, as the viewed text need not outlive the call.
        status_ = std::string(text);
        inner_.status(text);
    }
    void pass_label(std::string_view text) override { inner_.pass_label(text); }
    void directory(std::string_view text) override { inner_.directory(text); }
    void pump() override { inner_.pump(); }
    void progress(const Progress& p) override { inner_.progress(p); }
    bool busy() const override { return inner_.busy(); }
    void set_busy(bool busy) override { inner_.set_busy(busy); }
    void request_cancel() override { inner_.request_cancel(); }
    bool cancel_requested() const override { return inner_.cancel_requested(); }
    void clear_cancel() override { inner_.clear_cancel(); }

    void start() {
        messages_ = 0;
        status_.clear();
    }
    int messages() const { return messages_; }
    const std::string& last_status() const { return status_; }

  private:
    Reporter& inner_;
    int messages_ = 0;
    std::string status_;
};

// Members are initialized in the order of their declaration, so `config_` must be declared before
// `counting_`, and `counting_` before `build_`, which is given references into both.
Session::Session(SessionConfig config)
    : config_(std::move(config)),
      counting_(std::make_unique<CountingReporter>(*config_.reporter)),
      build_(std::make_unique<Build>(*config_.fs, *counting_, config_.settings, config_.config_dir,
                                     *config_.clock)) {
    build_->state().env.every_error = config_.every_error;
}

// Defined here because deleting through the unique pointers needs the complete types.
Session::~Session() = default;

std::string Session::site_dir() const { return config_.fs->current_dir(); }

bool Session::change_site_dir(const std::string& dir) {
    // A running command resolves its relative file names against the current directory, which must
    // not move under it.
    if (config_.reporter->busy()) return false;
    return config_.fs->is_dir(dir) && config_.fs->change_dir(dir);
}

void Session::set_upload(UploadRecord record) {
    Env& env = build_->state().env;
    env.ftp_match = record.enabled;
    env.ftp_template = std::move(record.command_template);
    env.ftp_batch = std::move(record.batch_file);
    // Only the exact text "all" turns this on; a missing setting compares unequal.
    env.ftp_record_all = config_.settings.get("ftp.record") == std::optional<std::string>("all");
}

// `work` gets the run state and returns false when it stopped early. Everything in the summary is
// copied, so it stays valid when a later command changes the state.
template <typename Work>
Summary Session::run(Work&& work) {
    Summary s;
    Reporter& front = *config_.reporter;
    if (front.busy()) {
        // Goes straight to the front end: the counter belongs to the command still running, so the
        // one message is entered by hand.
        front.message(nullptr, "Another command is still running; wait until it has ended");
        s.messages = 1;
        s.refused = true;
        return s;
    }
    front.set_busy(true);
    // A cancel request left from an earlier command would otherwise end this one.
    front.clear_cancel();
    counting_->start();
    RunState& st = build_->state();
    beginrun(st);

    s.stopped = !work(st);

    s.pages_written = st.totals.pages_written;
    s.pages_unchanged = st.totals.pages_unchanged;
    s.pages_failed = st.totals.pages_failed;
    s.cancelled = st.totals.cancelled;
    for (const auto& [path, origin] : st.totals.pages) {
        // An entry without an origin file gets an empty file name.
        s.pages.push_back(
            {path, origin.file != nullptr ? *origin.file : std::string(), origin.line});
    }
    s.primary_dir = st.site.primary_dir;
    s.asp_dir = st.site.asp_dir;
    s.htm_dir = st.site.htm_dir;
    s.inputs.assign(st.site.inputs.begin(), st.site.inputs.end());
    s.messages = counting_->messages();
    s.status = counting_->last_status();
    front.set_busy(false);
    return s;
}

Summary Session::build(const BuildOptions& options) {
    return run([&](RunState& st) {
        st.options.new_year = options.new_year;
        const bool done = doit(st);
        st.options.new_year = false;
        return done;
    });
}

Summary Session::single_document(const BuildOptions& options) {
    return run([&](RunState& st) {
        st.options.new_year = options.new_year;
        st.options.single_page_mode = true;
        const bool done = doit(st);
        // Left on, this would make the next `build` write the single document instead of the
        // pages.
        st.options.single_page_mode = false;
        st.options.new_year = false;
        return done;
    });
}

Summary Session::group() {
    return run([&](RunState& st) {
        st.options.new_year = true;
        dogroup(st);
        st.options.new_year = false;
        // A batch counts as stopped only when it was cancelled.
        return !st.totals.cancelled;
    });
}

Summary Session::site_map() {
    // Held outside because the work function can only return a bool. It stays empty when the run
    // is refused, and then nothing is offered for editing.
    std::string master;
    Summary s = run([&](RunState& st) {
        master = assemblesitemap(st);
        return true;
    });
    if (!master.empty()) s.to_edit.push_back(master);
    return s;
}

Summary Session::grab_titles(GrabKind kind) {
    return run([&](RunState& st) {
        // The kind is used as an index, so its values must follow the order of `kGrabMenu`.
        return grab(*st.env.fs, *st.env.reporter, kGrabMenu[static_cast<int>(kind)]);
    });
}

Summary Session::size_pictures(const PictureOptions& options) {
    std::vector<std::string> written;
    Summary s = run([&](RunState& st) {
        PicsizerOptions o;
        o.images = options.images;
        // Opens nothing: the path is noted and success reported, and the caller finds the files in
        // `to_edit`, unless the work stopped.
        o.open_editor = [&written](const std::string& path) {
            written.push_back(path);
            return true;
        };
        return picsizer(*st.env.fs, *st.env.reporter, o);
    });
    if (!s.stopped) s.to_edit = std::move(written);
    return s;
}

namespace {

// Fits a tool that needs only the file system and the reporter to `run`. The tool's result is not
// looked at, so these commands do not count as stopped.
template <typename Tool>
auto name_tool(Tool tool) {
    return [tool](RunState& st) {
        tool(*st.env.fs, *st.env.reporter);
        return true;
    };
}

}  // namespace

Summary Session::fix_names() { return run(name_tool(dodirfix)); }
Summary Session::add_thumbnail_marks() { return run(name_tool(dodirt)); }
// The qualifier is needed, as the bare name would find this member and not the free function.
Summary Session::lower_case_names() { return run(name_tool(lom::lower_case_names)); }

Summary Session::rename_files(const std::string& find, const std::string& replace) {
    // Capturing by reference is enough, because `run` finishes the work before it returns.
    return run(
        name_tool([&](FileSystem& fs, Reporter& r) { dorenamefiles(fs, r, find, replace); }));
}

Summary Session::news_item(NewsForm& form,
                           const std::function<std::string(std::string_view)>& to_html) {
    NewsResult result;
    Summary s = run([&](RunState& st) {
        // The news sites are read from the settings anew for each item.
        const NewsConfig config = news_config(config_.settings, *st.env.reporter);
        result = run_news_command(form, config, *st.env.fs, *st.env.reporter, to_html);
        return result.written;
    });
    s.to_edit = std::move(result.to_edit);
    return s;
}

bool Session::open_in_editor(const std::string& path) {
    // The same editor as the desktop program's: "lom_editpad.txt" first, then the settings.
    std::vector<std::string> argv =
        choose_editor(*config_.fs, config_.config_dir, config_.settings);
    // The file comes last, after the editor and its own arguments.
    argv.push_back(path);
    if (start_detached(argv, config_.fs->current_dir())) return true;
    config_.reporter->message(nullptr, "Cannot start the editor for " + path);
    return false;
}

// SOURCE_DATE_EPOCH fixes the time so that builds can be repeated with the same dates; a value
// that does not parse falls back to the system clock.
std::unique_ptr<Clock> program_clock() {
    if (const char* sde = std::getenv("SOURCE_DATE_EPOCH")) {
        if (std::optional<DateTime> at = parse_epoch(sde)) return std::make_unique<FixedClock>(*at);
    }
    return std::make_unique<SystemClock>();
}

}  // namespace lom
