/*
 * Drives Session through its public operations and checks the Summary, the reported messages and
 * the files left behind. Most tests use SessionSite, which joins an in-memory file system, a
 * scripted reporter and one lazily made session. The reporter's callbacks let a test act in the
 * middle of a run, to cancel it or to start a second command. Three tests work in temporary
 * directories on disk instead, where the process directory, whole site trees or a started editor
 * matter.
 */
#include "lom/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/paths.h"
#include "tests/test_site.h"

namespace lom {
namespace {

// 5 March 2004, 13:07:09; the @DATETIME test expects exactly this moment in its page.
const FixedClock kClock({2004, 3, 5, 13, 7, 9});

/// A reporter that can act when the run reaches a point, as a window's events would.
class ScriptedReporter : public CollectingReporter {
  public:
    // The base class records the event first, so progress_events also holds the one on which a
    // callback asks for cancellation.
    void progress(const Progress& p) override {
        CollectingReporter::progress(p);
        if (on_progress) on_progress(p);
    }
    void pump() override {
        if (on_pump) on_pump();
    }
    // Both callbacks may be left empty, in which case the reporter only collects.
    std::function<void(const Progress&)> on_progress;
    std::function<void()> on_pump;
};

// The session keeps pointers to fs and reporter, so session_ is declared after them and is
// destroyed first.
struct SessionSite {
    explicit SessionSite(std::string root = "/site/") : fs(std::move(root)) {
        fs.add_file("_template.txt", "top\r\n<!--BODY HERE-->\r\nbottom\r\n");
    }
    // Makes the session on the first call and returns the same one afterwards, so repeated
    // operations in a test share its state.
    Session& session() {
        if (!session_) {
            SessionConfig config;
            config.fs = &fs;
            config.reporter = &reporter;
            config.clock = &kClock;
            config.config_dir = "/config/";
            session_ = std::make_unique<Session>(std::move(config));
        }
        return *session_;
    }
    void pages(int n) {
        std::string list;
        for (int i = 1; i <= n; ++i) {
            list += "@FILE = p" + std::to_string(i) + "\r\n@TITLE = P\r\nbody " +
                    std::to_string(i) + "\r\n";
        }
        fs.add_file("_html.txt", list);
    }
    // A relative path is resolved against the file system's current directory, here the site.
    bool has(const std::string& path) const { return fs.files().count(fs.absolute(path)) > 0; }

    MemoryFileSystem fs;
    ScriptedReporter reporter;

  private:
    std::unique_ptr<Session> session_;
};

TEST(Session, SummaryCountsWrittenUnchangedAndFailedPages) {
    SessionSite site;
    site.pages(3);
    // Of the three pages only p2 fails, which gives 2 written, 1 failed and one message; that
    // message alone makes ok() false.
    site.fs.fail_writes_to("p2.htm");
    Summary first = site.session().build();
    EXPECT_EQ(first.pages_written, 2);
    EXPECT_EQ(first.pages_unchanged, 0);
    EXPECT_EQ(first.pages_failed, 1);
    EXPECT_EQ(first.messages, 1);
    EXPECT_FALSE(first.stopped);
    EXPECT_FALSE(first.ok());
    EXPECT_EQ(first.status, "2 files written, 1 failed");
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{
                  "_html.txt:4: Cannot write the page file p2.htm: No space left on device"});

    // The same session builds again: p1 and p3 have the same bytes and count as unchanged, while
    // p2 is tried and fails once more. A message count of 2 would mean the first run's count had
    // not been reset.
    Summary second = site.session().build();
    EXPECT_EQ(second.pages_written, 0);
    EXPECT_EQ(second.pages_unchanged, 2);
    EXPECT_EQ(second.pages_failed, 1);
    EXPECT_EQ(second.messages, 1) << "messages are counted per operation";
}

TEST(Session, ACleanBuildIsOkAndNamesItsDirectories) {
    SessionSite site;
    site.fs.add_dir("/site/asp");
    site.fs.add_file("_html.txt", "@ASP = asp\r\n@FILE = a\r\n@TITLE = A\r\nx\r\n");
    Summary s = site.session().build();
    EXPECT_TRUE(s.ok());
    // The status line says 1 although pages_written is 2, because the server page in asp/ is
    // counted only in the latter.
    EXPECT_EQ(s.status, "1 files written");
    EXPECT_EQ(s.pages_written, 2) << "the page and its server page";
    EXPECT_EQ(s.asp_dir, testing::native_seps("asp/"));
    EXPECT_EQ(s.inputs, (std::vector<std::string>{"/site/_html.txt", "/site/_template.txt"}));
}

TEST(Session, MissingInputsStopTheBuild) {
    // SessionSite supplies the template but no page list, so the build stops with one message and
    // never sets a status line.
    SessionSite site;
    Summary s = site.session().build();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.messages, 1);
    EXPECT_EQ(s.status, "");
}

TEST(Session, ProgressCountsPagesOfEachPass) {
    SessionSite site;
    site.pages(3);
    site.session().build();
    std::vector<int> pages;
    for (const Progress& p : site.reporter.progress_events) {
        // A plain build reports sites as 0; the group test below sees 3 in the same field. One
        // event arrives per page, numbered from 1.
        EXPECT_EQ(p.pages, 3);
        EXPECT_EQ(p.sites, 0);
        pages.push_back(p.page);
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3}));
}

TEST(Session, CancelBetweenPagesLeavesWholePagesAndNoLists) {
    SessionSite site;
    site.pages(4);
    Session& session = site.session();
    // The request comes with the progress event of page 2. That page is still written whole, page
    // 3 is not begun, and the lists that follow the pages are skipped.
    site.reporter.on_progress = [&](const Progress& p) {
        if (p.page == 2) site.reporter.request_cancel();
    };
    Summary s = session.build();
    EXPECT_TRUE(s.cancelled);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.status, "2 files written; cancelled");
    EXPECT_EQ(site.fs.files().at("/site/p2.htm"),
              "top\r\n<!--BODY HERE-->\r\nbody 2\r\nbottom\r\n");
    EXPECT_FALSE(site.has("p3.htm"));
    EXPECT_FALSE(site.has("_toc.txt"));

    // The request belongs to that run only.
    site.reporter.on_progress = nullptr;
    EXPECT_FALSE(session.build().cancelled);
    EXPECT_TRUE(site.has("p4.htm"));
}

TEST(Session, GroupProgressAndCancelBetweenMembers) {
    SessionSite site;
    site.pages(1);
    // The batch has three sites: the home first, then one/ and two/.
    site.fs.add_file("_group.txt", "one\r\ntwo\r\n");
    for (const char* dir : {"one/", "two/"}) {
        site.fs.add_file(std::string(dir) + "_template.txt", "<!--BODY HERE-->\r\n");
        site.fs.add_file(std::string(dir) + "_html.txt", "@FILE = m\r\n@TITLE = M\r\nm\r\n");
    }
    site.reporter.on_progress = [&](const Progress& p) {
        // Site 2 is one/, so its single page is finished and the batch ends before two/ is
        // entered.
        if (p.site == 2 && p.page == 1) site.reporter.request_cancel();
    };
    Summary s = site.session().group();
    EXPECT_TRUE(s.cancelled);
    EXPECT_TRUE(site.has("one/m.htm"));
    EXPECT_FALSE(site.has("two/m.htm"));
    EXPECT_EQ(site.session().site_dir(), "/site/") << "the home is the site again";
    EXPECT_EQ(site.reporter.progress_events.front().sites, 3);
}

TEST(Session, ASecondCommandIsRefusedWhileOneRuns) {
    SessionSite site;
    site.pages(2);
    Session& session = site.session();
    Summary inner;
    bool tried = false;
    site.reporter.on_pump = [&] {
        // A run may pump many times; the guard makes the nested attempt once, so inner keeps that
        // result and only one refusal is reported.
        if (tried) return;
        tried = true;
        EXPECT_TRUE(site.reporter.busy());
        // The directory cannot change under a running build, even to one that exists.
        EXPECT_FALSE(session.change_site_dir("/"));
        inner = session.fix_names();
    };
    Summary outer = session.build();
    EXPECT_TRUE(inner.refused);
    EXPECT_EQ(site.reporter.messages.front(),
              "Another command is still running; wait until it has ended");
    // The refused command leaves the running one alone: it writes both pages and clears the busy
    // mark itself at its end.
    EXPECT_FALSE(outer.refused);
    EXPECT_EQ(outer.pages_written, 2);
    EXPECT_FALSE(site.reporter.busy());
}

// The desktop program shows the first macro error of a run in a box and no cascade after it;
// the page is written the same either way.
TEST(Session, OnlyTheFirstMacroErrorUnlessEveryOneIsAsked) {
    std::vector<std::string> pages;
    for (bool every : {false, true}) {
        MemoryFileSystem fs;
        fs.add_file("_template.txt", "<!--BODY HERE-->\r\n");
        fs.add_file("_html.txt", "@FILE = a\r\n@TITLE = A\r\n!!pop[a|b]\r\n!!showhide[x]\r\n");
        CollectingReporter reporter;
        SessionConfig config;
        config.fs = &fs;
        config.reporter = &reporter;
        config.clock = &kClock;
        config.every_error = every;
        Session session(std::move(config));
        EXPECT_EQ(session.build().messages, every ? 2 : 1);
        EXPECT_EQ(reporter.messages.front(), "_html.txt:3: You messed up your !!pop");
        pages.push_back(fs.files().at("/site/a.htm"));
    }
    EXPECT_EQ(pages[0], pages[1]);
}

TEST(Session, DatetimeComesFromTheGivenClock) {
    SessionSite site;
    site.fs.add_file("_html.txt", "@FILE = a\r\n@TITLE = A\r\nat @DATETIME\r\n");
    site.session().build();
    EXPECT_EQ(site.fs.files().at("/site/a.htm"),
              "top\r\n<!--BODY HERE-->\r\nat 3/5/2004 1:07:09 PM\r\nbottom\r\n");
}

// Each session's site is its file system's root, so two sites build side by side in one
// process and the process's own directory never moves.
TEST(Session, TwoSitesOnDiskInOneProcess) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // directories.
    const fs::path top = fs::temp_directory_path() / ("lom-sessions-" + std::to_string(::getpid()));
    fs::remove_all(top);
    const fs::path before = fs::current_path();
    // The sessions hold raw pointers to these file systems, so disks is declared first and
    // outlives them. The unique_ptr keeps each object at its address when the vector grows.
    std::vector<std::unique_ptr<RealFileSystem>> disks;
    std::vector<std::unique_ptr<Session>> sessions;
    CollectingReporter reporter;
    for (const char* name : {"one", "two"}) {
        fs::create_directories(top / name);
        std::ofstream(top / name / "_template.txt", std::ios::binary) << "<!--BODY HERE-->\r\n";
        std::ofstream(top / name / "_html.txt", std::ios::binary)
            << "@FILE = page\r\n@TITLE = T\r\n"
            << name << "\r\n";
        disks.push_back(std::make_unique<RealFileSystem>((top / name).string()));
        SessionConfig config;
        config.fs = disks.back().get();
        config.reporter = &reporter;
        config.clock = &kClock;
        sessions.push_back(std::make_unique<Session>(std::move(config)));
    }
    EXPECT_TRUE(sessions[0]->build().ok());
    EXPECT_TRUE(sessions[1]->build().ok());
    // Going back to the first site after building the second shows that neither session has picked
    // up the other's directory.
    EXPECT_TRUE(sessions[0]->build().ok());
    auto page = [&](const char* name) {
        std::ifstream in(top / name / "page.htm", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(page("one"), "<!--BODY HERE-->\r\none\r\n");
    EXPECT_EQ(page("two"), "<!--BODY HERE-->\r\ntwo\r\n");
    EXPECT_EQ(fs::current_path(), before);
    // The temporary directory may be reached through a symbolic link, so the expected path is made
    // canonical before the comparison.
    EXPECT_EQ(sessions[1]->site_dir(), fs::canonical(top / "two").string() + kSep);
    fs::remove_all(top);
}

// A build gives the same bytes whatever the same program ran before: "do one" after "group"
// in one desktop session writes what a build of its own writes.
TEST(Session, ABuildAfterAGroupBatchWritesWhatAFreshBuildWrites) {
    namespace fs = std::filesystem;
    const fs::path top = fs::temp_directory_path() / ("lom-rerun-" + std::to_string(::getpid()));
    fs::remove_all(top);
    fs::create_directories(top);
    const fs::path example = fs::path(LOM_SOURCE_DIR) / "examples";
    std::ifstream settings_file(example / "config" / "settings.ini", std::ios::binary);
    const std::string settings(std::istreambuf_iterator<char>(settings_file), {});
    CollectingReporter reporter;
    // The file system is handed back through disk because the session only points to it; the
    // caller must keep it alive for as long as the session.
    auto session_on = [&](const fs::path& dir, std::unique_ptr<RealFileSystem>& disk) {
        disk = std::make_unique<RealFileSystem>(dir.string());
        SessionConfig config;
        config.fs = disk.get();
        config.reporter = &reporter;
        config.clock = &kClock;
        config.settings = Settings::parse(settings);
        return std::make_unique<Session>(std::move(config));
    };
    for (const char* name : {"one", "two"})
        fs::copy(example / "demo", top / name, fs::copy_options::recursive);
    std::unique_ptr<RealFileSystem> disk_one, disk_two, disk_three;
    std::unique_ptr<Session> one = session_on(top / "one", disk_one);
    // Directory one gets both operations from a single session, so anything the group run left in
    // its state would reach the build.
    one->group();
    one->build();
    // Directory two gets a session of its own for each step: the temporary is destroyed at the end
    // of its statement, and the build starts from fresh state.
    session_on(top / "two", disk_two)->group();
    session_on(top / "two", disk_three)->build();

    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Counts the compared files, so that an empty directory walk cannot pass the test.
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(top / "two")) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), top / "two");
        // Comparing inside EXPECT_TRUE keeps whole file contents out of a failure message; the
        // relative path is printed instead.
        EXPECT_TRUE(bytes(top / "one" / rel) == bytes(e.path())) << rel.string();
        ++compared;
    }
    EXPECT_GT(compared, 0);
    fs::remove_all(top);
}

#ifndef _WIN32
// The command line's editor is the desktop program's: "lom_editpad.txt" before the settings.
TEST(Session, EditorOfTheEditorFileOpensTheFile) {
    namespace fs = std::filesystem;
    const fs::path top = fs::temp_directory_path() / ("lom-editor-" + std::to_string(::getpid()));
    fs::remove_all(top);
    fs::create_directories(top / "site");
    fs::create_directories(top / "config");
    // The blank in the name checks that a line of the editor file is taken as one program path.
    const fs::path editor = top / "my editor";
    const fs::path log = top / "opened";
    // The script writes to a .tmp file and renames it, so once the log exists it is complete and
    // the waiting loop cannot read half of it.
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s|%s' \"$PWD\" \"$1\" > \"" << log.string()
                          << ".tmp\" && mv \"" << log.string() << ".tmp\" \"" << log.string()
                          << "\"\n";
    fs::permissions(editor, fs::perms::owner_all);
    std::ofstream(top / "config" / "lom_editpad.txt") << editor.string() << "\r\n";
    RealFileSystem disk((top / "site").string());
    CollectingReporter reporter;
    SessionConfig config;
    config.fs = &disk;
    config.reporter = &reporter;
    config.clock = &kClock;
    // The command false would write no log, so the test passes only if the editor file wins over
    // this setting.
    config.settings.set("editor", "false");
    config.config_dir = (top / "config").string() + kSep;
    Session session(std::move(config));
    EXPECT_TRUE(session.open_in_editor("_html.txt"));
    // The editor runs detached, so the test polls for its log, at most 500 times 10 ms, about 5
    // seconds.
    for (int i = 0; i < 500 && !fs::exists(log); ++i) ::usleep(10000);
    std::ifstream in(log);
    // The log holds the working directory and the first argument: the site directory, and the file
    // name passed on as it was given.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              fs::canonical(top / "site").string() + "|_html.txt");
    EXPECT_EQ(reporter.messages, std::vector<std::string>{});
    fs::remove_all(top);
}
#endif

}  // namespace
}  // namespace lom
