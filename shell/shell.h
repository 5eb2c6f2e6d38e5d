// The state and commands behind the main window: the site directory and its settings file, the
// editor, the jump and FTP lists, the build commands and the outside programs. The window shows
// what this reports and relays its buttons here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lom/session.h"
#include "lom/utilities.h"
#include "shell/lists.h"
#include "shell/publishrun.h"

namespace lom {

/// What the shell works with. The pointed-to objects must remain live while the Shell is in
/// use; `fs` is the disk whose current directory is the site directory.
struct ShellConfig {
    FileSystem* fs = nullptr;
    Reporter* reporter = nullptr;
    const Clock* clock = nullptr;
    Settings settings;
    std::string config_dir;  ///< ends with the separator
    /// Read where the configuration directory lacks a list or the editor file (config_file).
    std::string legacy_dir = legacy_config_dir();
    /// The publisher the FTP button runs; empty: default_publisher().
    std::string publisher;
};

/// What a desktop program's shell works with: the user's configuration directory and its
/// settings, with these collaborators (which must outlive the Shell).
ShellConfig desktop_config(FileSystem& fs, Reporter& reporter, const Clock& clock);

/// The companion program started from the File menu when no `companion` setting names
/// another: on Windows the one the entry is named after, elsewhere none.
#ifdef _WIN32
inline constexpr const char* kDefaultCompanion = "c:\\utils\\tallowby.exe";
#else
inline constexpr const char* kDefaultCompanion = "";
#endif

class Shell {
  public:
    explicit Shell(ShellConfig config);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    /// Start-up: the editor (one message when it cannot be found), the jump and FTP lists,
    /// then the site directory from `argument`, "lom.ini" in `start_dir` or in the
    /// configuration directory.
    void start(const std::optional<std::string>& argument, const std::string& start_dir);

    Session& session() { return *session_; }
    /// Called after every change of what the window shows (buttons, labels, menu entries).
    void set_observer(std::function<void()> observer) { observer_ = std::move(observer); }

    /// The current directory path: full, ending with the separator.
    const std::string& site_dir() const { return site_dir_; }
    const std::string& settings_file() const { return settings_file_; }
    const std::vector<std::string>& editor() const { return editor_; }
    const std::vector<JumpEntry>& jumps() const { return jumps_; }
    std::string batch_file() const { return config_.config_dir + kBatchFileName; }

    /// "_group.txt" is in the site directory: "do one" and "group" in place of "Do it!".
    bool group_present() const { return group_present_; }
    /// "Dir 1" and "Dir 2" in place of "Dir window".
    bool dir_pair() const { return dir_pair_; }
    bool ftp_shown() const { return ftp_.match; }
    bool ftp_enabled() const { return ftp_enabled_; }
    bool new_year() const { return new_year_; }
    /// The new-year label's caption.
    std::string new_year_caption() const { return new_year_ ? "EOY ON!" : ""; }
    /// There is a companion program to start (the setting's, or on Windows the default), so
    /// its menu entry can be used.
    bool companion_set() const { return !companion_.empty(); }

    void loadjumplist();
    /// The jump list's entry `index` (0 to 9); false when there is none or it cannot be
    /// entered.
    bool jumpto(int index);
    /// Makes `path` the site directory; reports and keeps the old one when it is no directory.
    bool switchto(const std::string& path);
    /// The directory window's choice: `switchto` with the FTP button hidden first.
    bool changethedirectory(const std::string& path);
    void checkgroup();
    void checkftpgroup();
    void dirreset();
    void toggle_new_year();
    /// Writes the site directory as the settings file's one line; false (reported) on failure.
    /// "Store dir" announces it on the status line, "Exit" does not.
    bool store_dir(bool announce);

    /// "Do it!" and "do one".
    Summary doit();
    /// "group": the batch with the new-year flag, which is cleared afterwards.
    Summary group();
    Summary single_document();
    /// "Assemble Site Map", the master opened in the editor.
    Summary site_map();
    Summary grab(GrabKind kind);
    /// The picture sizer; "_alt.txt" and "_piclist.txt" opened in the editor.
    Summary picture_sizer(bool images);
    Summary fix_names();
    Summary add_thumbnail_marks();
    Summary lower_case_names();

    /// The editor on each file in turn; stops at the first that cannot be started, reported.
    bool edit(const std::vector<std::string>& paths);
    /// "Open all html.txt", "Open all templates": the site's file and its group members'.
    bool open_all(const std::string& name);
    /// "template" and "content".
    bool edit_site_file(const std::string& name);
    /// The list files, each created with its two comment lines when missing from both the
    /// configuration and the legacy directory; the status line names the file opened.
    bool edit_jumplist();
    bool edit_ftplist();
    bool edit_ftpbat();
    /// "Dir window" and "Dir 1": the primary directory, else the site directory.
    bool dir1();
    /// "Dir 2": the ASP directory, else the HTM directory; with neither, "Dir window" returns.
    bool dir2();
    bool run_ftp();
    /// The FTP list entry is an address: the FTP button publishes rather than starting the
    /// outside client.
    bool ftp_publishes() const;
    /// The FTP button's publish, with lom-publish (ShellConfig::publisher); a password the
    /// server wants is asked once for the program's run and kept in memory only. False when
    /// it failed (reported) or was refused.
    bool publish(const AskPassword& ask_password);
    bool companion();
    /// The companion program's command words; empty when there is none.
    const std::vector<std::string>& companion_command() const { return companion_; }

    /// A clipboard converter on the clipboard's text (UTF-8), with the converter window's
    /// boxes in `options` and the form-mail recipient from the settings; nothing when it
    /// cannot convert (reported), and the clipboard then stays as it was.
    std::optional<std::string> convert(ConvertMode mode, const std::string& text,
                                       ConvertOptions options = {});

    /// The first ordinary file of the site directory, as the rename window offers it.
    std::string first_ordinary_file() const;
    /// The rename window's "Do it": true when the window is done and hides; an empty find
    /// text is reported, and the window stays for the user to fill it in.
    bool rename_files(const std::string& find, const std::string& replace);
    /// The news window's "Do It!": files the item, through the text converter with its boxes
    /// unticked; then the site directory follows to the item's site and the changed files open
    /// in the editor. True when the window is done and hides; `form` gets back what the
    /// filing changed in it.
    bool news_item(NewsForm& form);

    /// The launch of every outside program: reported once when it cannot be started.
    bool launch(const std::vector<std::string>& argv);

  private:
    Summary after_build(Summary s);
    Summary after_name_tool(Summary s, std::string_view done);
    bool ensure_config_dir();
    bool edit_list(const std::string& name, const std::string& first_text);
    void show_dir(const std::string& dir);
    void notify() {
        if (observer_) observer_();
    }

    ShellConfig config_;
    std::unique_ptr<Session> session_;
    std::string site_dir_, settings_file_;
    std::vector<std::string> editor_, browser_, ftp_client_, companion_;
    std::vector<JumpEntry> jumps_;
    std::vector<FtpEntry> ftp_list_;
    FtpMatch ftp_;
    bool ftp_enabled_ = false;
    bool group_present_ = false;
    bool dir_pair_ = false;
    bool new_year_ = false;
    std::string primary_dir_, asp_dir_, htm_dir_;
    std::function<void()> observer_;
    std::map<std::string, std::string> passwords_;
};

}  // namespace lom
