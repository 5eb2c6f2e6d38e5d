/*
 * Carries out the commands of a desktop window by handing the work to a Session, an outside
 * program or the publisher, then copying what came of it into fields for the window and calling
 * notify(). start() has to run before the commands, because it fills in the editor, the browser,
 * the FTP client and the lists they use. The site directory is held both as the file system's
 * current directory and as site_dir_, which is read back from the former after a change. Names
 * such as _group.txt are looked up relative to that directory, so the group and FTP checks follow
 * a directory change and never precede it.
 */
#include "shell/shell.h"

#include <utility>

#include "base/paths.h"
#include "base/text.h"
#include "dirtools/nametools.h"
#include "generator/build.h"
#include "lom/news.h"
#include "shell/destination.h"
#include "shell/launch.h"
#include "shell/startup.h"

namespace lom {

// Only the addresses of the file system, reporter and clock are kept, so all three must outlive
// the config and the Shell built from it.
ShellConfig desktop_config(FileSystem& fs, Reporter& reporter, const Clock& clock) {
    ShellConfig config;
    config.fs = &fs;
    config.reporter = &reporter;
    config.clock = &clock;
    config.config_dir = config_dir();
    config.settings = Settings::load(fs, config.config_dir);
    return config;
}

namespace {

constexpr const char* kBusyMessage = "Another command is still running; wait until it has ended";

bool is_absolute_path(std::string_view path) {
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
    return path.size() >= 2 && path[1] == ':';
}

// Failed pages count too: 0 written, 0 unchanged and 2 failed give 2, which is enough for
// after_build to enable FTP.
int pages_of(const Summary& s) { return s.pages_written + s.pages_unchanged + s.pages_failed; }

}  // namespace

// The session gets its values from config_, since the parameter has been moved from by then. Both
// work through the same file system and reporter, so a directory change made by the session is
// seen here through current_dir().
Shell::Shell(ShellConfig config) : config_(std::move(config)) {
    SessionConfig sc;
    sc.fs = config_.fs;
    sc.reporter = config_.reporter;
    sc.clock = config_.clock;
    sc.settings = config_.settings;
    sc.config_dir = config_.config_dir;
    session_ = std::make_unique<Session>(std::move(sc));
    site_dir_ = config_.fs->current_dir();
}

Shell::~Shell() = default;

// The FTP list is loaded before the directory is entered because checkftpgroup() at the end
// searches it. A directory that cannot be entered is reported, but the start goes on.
void Shell::start(const std::optional<std::string>& argument, const std::string& start_dir) {
    FileSystem& fs = *config_.fs;
    editor_ = choose_editor(fs, config_.config_dir, config_.settings, config_.legacy_dir);
    if (std::string why = editor_check(editor_, config_.config_dir); !why.empty()) {
        config_.reporter->message(nullptr, why);
    }
#ifdef _WIN32
    browser_ = setting_command(config_.settings, "browser", "explorer");
#else
    browser_ = setting_command(config_.settings, "browser", "xdg-open");
#endif
    ftp_client_ = setting_command(config_.settings, "ftp.client", "lftp -f");
    companion_ = setting_command(config_.settings, "companion", kDefaultCompanion);
    loadjumplist();
    ftp_list_ = loadftplist(fs, config_.config_dir, config_.legacy_dir);

    StartDirs dirs = loadsettings(fs, argument, with_trailing_sep(start_dir), config_.config_dir);
    settings_file_ = dirs.settings_file;
    if (!session_->change_site_dir(dirs.site_dir)) {
        config_.reporter->message(nullptr, "Cannot enter the site directory " + dirs.site_dir);
    }
    // Read back instead of taken from dirs.site_dir, so that after a failed change the window
    // shows the directory really in force.
    site_dir_ = fs.current_dir();
    show_dir(site_dir_);
    checkgroup();
    checkftpgroup();
}

void Shell::loadjumplist() {
    // Without lom:: the name would find this member function and not the free one; checkftpgroup
    // and first_ordinary_file need it for the same reason.
    jumps_ = lom::loadjumplist(*config_.fs, config_.config_dir, config_.legacy_dir);
    notify();
}

// With 3 jumps, 0 to 2 are accepted. The sign is tested before the cast, which would turn -1 into
// a huge number. False also comes back when switchto() fails.
bool Shell::jumpto(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= jumps_.size()) return false;
    return switchto(jumps_[static_cast<std::size_t>(index)].path);
}

bool Shell::rename_files(const std::string& find, const std::string& replace) {
    const Summary s = session_->rename_files(find, replace);
    return !find.empty() && !s.refused;
}

// True means the session neither refused nor stopped; an editor that fails to start does not
// change that. Going through switchto() brings the shown directory, group and FTP state in line
// with the session's before the editor opens.
bool Shell::news_item(NewsForm& form) {
    // The user's clipboard is left alone.
    const Summary s = session_->news_item(form, html_converter(EmailFixOptions{}));
    if (s.refused || s.stopped) return false;
    switchto(session_->site_dir());
    edit(s.to_edit);
    return true;
}

// Refuses while a command runs, because that command works in the current directory. Until the
// session has made the change nothing here is touched, so each failure leaves site_dir_ as its
// message says.
bool Shell::switchto(const std::string& path) {
    if (config_.reporter->busy()) {
        config_.reporter->message(nullptr, kBusyMessage);
        return false;
    }
    if (!config_.fs->is_dir(path)) {
        config_.reporter->message(
            nullptr,
            "The directory " + path + " does not exist; the site directory stays " + site_dir_);
        return false;
    }
    if (!session_->change_site_dir(path)) {
        config_.reporter->message(nullptr, "Cannot enter the directory " + path +
                                               "; the site directory stays " + site_dir_);
        return false;
    }
    site_dir_ = config_.fs->current_dir();
    show_dir(site_dir_);
    checkgroup();
    checkftpgroup();
    return true;
}

// Drops the old FTP match before switching. Only a successful switch looks up a new one, so after
// a failed switch the match stays empty.
bool Shell::changethedirectory(const std::string& path) {
    ftp_ = {};
    ftp_enabled_ = false;
    notify();
    return switchto(path);
}

void Shell::checkgroup() {
    group_present_ = config_.fs->is_file("_group.txt");
    notify();
}

// The list is searched once beforehand so that the configuration directory is made only for a site
// that has an entry. FTP is disabled again even when an entry matches; after_build() enables it
// once a build has counted pages.
void Shell::checkftpgroup() {
    if (find_ftp_entry(ftp_list_, site_dir_).match) ensure_config_dir();
    ftp_ = lom::checkftpgroup(*config_.fs, *config_.reporter, ftp_list_, site_dir_, batch_file());
    ftp_enabled_ = false;
    session_->set_upload({ftp_.match, ftp_.command_template, batch_file()});
    notify();
}

void Shell::dirreset() {
    dir_pair_ = false;
    notify();
}

// doit() and single_document() pass this flag to the session; group() sets it for its own run and
// leaves it off.
void Shell::toggle_new_year() {
    new_year_ = !new_year_;
    notify();
}

bool Shell::ensure_config_dir() {
    std::string failed;
    if (make_dirs(*config_.fs, config_.config_dir, &failed)) return true;
    config_.reporter->message(nullptr, "Cannot create the directory " + failed);
    return false;
}

bool Shell::store_dir(bool announce) {
    // rfind with position 0 is a prefix test: with the configuration directory /c/, the file /c/s
    // needs it to exist, while /site/s is written without making it.
    if (settings_file_.rfind(config_.config_dir, 0) == 0 && !ensure_config_dir()) return false;
    if (config_.fs->write(settings_file_, settings_line(site_dir_)) == WriteResult::kFailed) {
        config_.reporter->message(nullptr, "Cannot write " + settings_file_);
        return false;
    }
    if (announce) config_.reporter->status("Directory Saved as Default");
    return true;
}

// The pump lets waiting window events run before the caller's next step.
void Shell::show_dir(const std::string& dir) {
    config_.reporter->directory(shortdir(dir));
    config_.reporter->pump();
}

// A refused build leaves the results of the last one in place. Otherwise the three directories are
// replaced, even by empty names, while dir_pair_ is only ever raised here; dirreset() and dir2()
// lower it.
Summary Shell::after_build(Summary s) {
    if (s.refused) return s;
    primary_dir_ = s.primary_dir;
    asp_dir_ = s.asp_dir;
    htm_dir_ = s.htm_dir;
    if (!asp_dir_.empty() || !htm_dir_.empty()) dir_pair_ = true;
    if (ftp_.match && pages_of(s) > 0) ftp_enabled_ = true;
    // The group batch visits its members; the window shows where it ends.
    site_dir_ = config_.fs->current_dir();
    show_dir(site_dir_);
    notify();
    return s;
}

Summary Shell::doit() { return after_build(session_->build({new_year_})); }

Summary Shell::group() {
    // While another command runs, the session answers for itself, and neither new_year_ nor the
    // last build's results are disturbed.
    if (config_.reporter->busy()) return session_->group();
    new_year_ = true;
    notify();
    Summary s = session_->group();
    new_year_ = false;
    return after_build(std::move(s));
}

Summary Shell::single_document() { return after_build(session_->single_document({new_year_})); }

Summary Shell::site_map() {
    Summary s = session_->site_map();
    edit(s.to_edit);
    return s;
}

Summary Shell::grab(GrabKind kind) { return session_->grab_titles(kind); }

Summary Shell::picture_sizer(bool images) {
    Summary s = session_->size_pictures({images});
    if (s.refused) return s;
    edit(s.to_edit);
    show_dir(config_.fs->current_dir());
    checkgroup();
    return s;
}

// The closing text appears only if the session did not refuse and the current directory is one the
// name tools accept, so a refusal is not followed by a claim of success.
Summary Shell::after_name_tool(Summary s, std::string_view done) {
    if (!s.refused && name_tools_refusal(config_.fs->current_dir(), home_dir()).empty()) {
        config_.reporter->status(done);
    }
    return s;
}

Summary Shell::fix_names() { return after_name_tool(session_->fix_names(), "Names fixed"); }
Summary Shell::add_thumbnail_marks() {
    return after_name_tool(session_->add_thumbnail_marks(), "_t complete");
}
Summary Shell::lower_case_names() {
    return after_name_tool(session_->lower_case_names(), "Names lower-cased");
}

std::string Shell::first_ordinary_file() const { return lom::first_ordinary_file(*config_.fs); }

bool Shell::launch(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        config_.reporter->message(nullptr, "No program is set for this command");
        return false;
    }
    if (start_program(argv, site_dir_)) return true;
    config_.reporter->message(nullptr, "Cannot start the program " + lom::quoted(argv[0]));
    return false;
}

// Starts the editor once per path and stops at the first failure, so an editor that cannot start
// gives one message, not one per file. An empty list is a success.
bool Shell::edit(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
        if (!launch(with_argument(editor_, p))) return false;
    }
    return true;
}

bool Shell::open_all(const std::string& name) {
    return edit(group_files(*config_.fs, site_dir_, name));
}

// Joined without a separator, so site_dir_ must end with one; dir1() and dir2() rely on this too.
bool Shell::edit_site_file(const std::string& name) { return edit({site_dir_ + name}); }

bool Shell::edit_list(const std::string& name, const std::string& first_text) {
    const std::string path = config_file(*config_.fs, config_.config_dir, name, config_.legacy_dir);
    config_.reporter->status("Opening " + path);
    // The starting text is written only when there is no file yet, so a list the user already has
    // is never overwritten.
    if (!config_.fs->is_file(path)) {
        if (!ensure_config_dir()) return false;
        if (config_.fs->write(path, first_text) == WriteResult::kFailed) {
            config_.reporter->message(nullptr, "Cannot write " + path);
            return false;
        }
    }
    return edit({path});
}

bool Shell::edit_jumplist() { return edit_list(kJumpFileName, new_jumplist_text()); }

bool Shell::edit_ftplist() { return edit_list(kFtpFileName, new_ftplist_text()); }

bool Shell::edit_ftpbat() { return edit({batch_file()}); }

// Before a build has named a primary directory this opens the site directory itself. A relative
// name is put under the site: /site/ and out give /site/out.
bool Shell::dir1() {
    const std::string& dir = primary_dir_.empty() ? site_dir_ : primary_dir_;
    return launch(with_argument(browser_, is_absolute_path(dir) ? dir : site_dir_ + dir));
}

// The asp directory wins when both are set. With neither there is nothing to open, so the pair is
// switched off and the call still succeeds.
bool Shell::dir2() {
    const std::string& dir = !asp_dir_.empty() ? asp_dir_ : htm_dir_;
    if (dir.empty()) {
        dir_pair_ = false;
        notify();
        return true;
    }
    return launch(with_argument(browser_, is_absolute_path(dir) ? dir : site_dir_ + dir));
}

bool Shell::ftp_publishes() const { return ftp_.match && is_destination(ftp_.command_template); }

// Busy is set for the whole run because run_publisher() pumps window events, from which another
// command could be started. The cancel request is cleared before, so that an old one does not end
// this run, and after, so that this one does not end the next command.
bool Shell::publish(const AskPassword& ask_password) {
    Reporter& reporter = *config_.reporter;
    if (reporter.busy()) {
        reporter.message(nullptr, "Another command is still running; wait until it has ended");
        return false;
    }
    reporter.set_busy(true);
    reporter.clear_cancel();
    // Holds only the names answered during this run. If the run fails these are forgotten, while a
    // password kept from an earlier successful run stays.
    std::vector<std::string> asked;
    // A declined question is not stored, so the user is asked again if the publisher repeats it.
    const AskPassword remembered = [&](const std::string& who) -> std::optional<std::string> {
        if (const auto it = passwords_.find(who); it != passwords_.end()) return it->second;
        std::optional<std::string> answer;
        if (ask_password) answer = ask_password(who);
        if (answer) {
            passwords_[who] = *answer;
            asked.push_back(who);
        }
        return answer;
    };
    const std::string publisher =
        config_.publisher.empty() ? default_publisher() : config_.publisher;
    const bool ok = run_publisher(publisher, site_dir_, config_.config_dir, reporter, remembered);
    // A password that did not open the server is asked again next time.
    if (!ok) {
        for (const std::string& who : asked) passwords_.erase(who);
    }
    reporter.set_busy(false);
    reporter.clear_cancel();
    return ok;
}

bool Shell::run_ftp() { return launch(with_argument(ftp_client_, batch_file())); }

bool Shell::companion() { return launch(companion_); }

// A recipient in the settings replaces the caller's; without one the caller's stands. The options
// are taken by value, so the caller's own copy is unchanged.
std::optional<std::string> Shell::convert(ConvertMode mode, const std::string& text,
                                          ConvertOptions options) {
    if (auto to = config_.settings.get(kFormRecipientKey)) options.recipient = decode_text(*to);
    options.settings_file = config_.config_dir + "settings.ini";
    std::optional<std::u32string> out =
        convert_text(mode, converter_input(text), options, *config_.reporter);
    if (!out) return std::nullopt;
    return encode_utf8(*out);
}

}  // namespace lom
