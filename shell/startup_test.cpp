/*
 * Resolves the site directory on a scratch tree on the real disk, chooses the editor's words from
 * an in-memory file system and the process environment, and looks for editor programs on the
 * running system. The two table-driven tests share one pattern: each case first replaces what the
 * case before it left, by removing both ini files or by setting both environment variables again,
 * and only then calls the function under test. A row's first member goes into the failure message,
 * which is how a failing row is told from the others.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/paths.h"
#include "tests/test_site.h"

namespace lom {
namespace {

namespace stdfs = std::filesystem;

// A start directory, a configuration directory and two sites on the disk.
class StartFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const stdfs::path dir = stdfs::temp_directory_path() /
                                ("lom-startup-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // create_directories returns true only when it makes something new, so a tree left under
        // the same name would fail the assertion that follows.
        stdfs::remove_all(dir);
        ASSERT_TRUE(stdfs::create_directories(dir));
        root_ = with_trailing_sep(dir.string());
        for (const char* d : {"start", "config", "site a", "site b"}) {
            stdfs::create_directories(root_ + d);
        }
        std::ofstream(root_ + "site a/notes.txt") << "x";
    }
    void TearDown() override { stdfs::remove_all(root_); }
    // Binary mode keeps the CR LF pairs and lone LFs of the cases as they are given. The temporary
    // stream closes at the end of the statement, so the bytes are on the disk before the next call
    // reads them.
    void write(const std::string& path, const std::string& bytes) {
        std::ofstream(root_ + path, std::ios::binary) << bytes;
    }

    // Ends with the separator, so the tests join paths by plain concatenation.
    std::string root_;
    RealFileSystem fs_;
};

struct PrecedenceCase {
    const char* what;
    std::optional<std::string> argument;  // relative to the fixture root
    // Nothing here means the file is not written, while "" writes an empty one. The two differ: an
    // empty start file still makes start/lom.ini the settings file.
    std::optional<std::string> start_ini, config_ini;
    std::string site, settings;  // expected; "/" is the root, else relative to the fixture
};

// An argument decides alone once it is given: "no such" ends at the root with config/lom.ini,
// although the start directory's file names site b.
TEST_F(StartFixture, SiteDirectoryPrecedence) {
    const PrecedenceCase cases[] = {
        {"argument beats both files", "site a", "@site b\r\n", "@site b\r\n", "site a/",
         "config/lom.ini"},
        {"argument with its separator", "site a/", std::nullopt, std::nullopt, "site a/",
         "config/lom.ini"},
        {"missing argument directory", "no such", "@site b\r\n", std::nullopt, "/",
         "config/lom.ini"},
        {"start directory's file first", std::nullopt, "@site a\r\nignored\r\n", "@site b\r\n",
         "site a/", "start/lom.ini"},
        {"line ended by LF alone", std::nullopt, "@site b/\nx", std::nullopt, "site b/",
         "start/lom.ini"},
        {"configuration directory's file", std::nullopt, std::nullopt, "@site b", "site b/",
         "config/lom.ini"},
        {"no file anywhere", std::nullopt, std::nullopt, std::nullopt, "/", "config/lom.ini"},
        {"empty file counts as no directory", std::nullopt, "", "@site b\r\n", "/",
         "start/lom.ini"},
        {"a file named is no directory", std::nullopt, std::nullopt, "@site a/notes.txt\r\n", "/",
         "config/lom.ini"},
    };
    for (const PrecedenceCase& c : cases) {
        // Without this the row "configuration directory's file" would still find the start file of
        // the row before it.
        stdfs::remove(root_ + "start/lom.ini");
        stdfs::remove(root_ + "config/lom.ini");
        // "@" stands for the fixture root, so that the files can name real directories.
        auto expand = [&](std::string s) {
            if (!s.empty() && s[0] == '@') s = root_ + s.substr(1);
            return s;
        };
        if (c.start_ini) write("start/lom.ini", expand(*c.start_ini));
        if (c.config_ini) write("config/lom.ini", expand(*c.config_ini));
        std::optional<std::string> arg;
        if (c.argument) arg = root_ + *c.argument;
        StartDirs d = loadsettings(fs_, arg, root_ + "start/", root_ + "config/");
        // Without a site directory the start directory's root is taken, a drive's on Windows.
        const std::string root = stdfs::path(root_).root_path().string();
        // The expected directory ends with a separator even where the input had none: "site a"
        // gives "site a/".
        EXPECT_EQ(d.site_dir, c.site == "/" ? root : root_ + testing::native_seps(c.site))
            << c.what;
        EXPECT_EQ(d.settings_file, root_ + c.settings) << c.what;
    }
}

TEST(SettingsLine, DirectoryAndCrLf) { EXPECT_EQ(settings_line("/a b/"), "/a b/\r\n"); }

struct EditorCase {
    const char* what;
    std::optional<std::string> editpad;  // content of lom_editpad.txt
    std::optional<std::string> setting, visual, editor;
    std::vector<std::string> expected;
};

// The first two rows also have the setting "kate", which must lose to the file.
TEST(ChooseEditor, FileThenSettingThenEnvironment) {
    const EditorCase cases[] = {
        {"a program path with blanks is one word",
         "/opt/My Editor/ed\r\n",
         "kate",
         "vi",
         "",
         {"/opt/My Editor/ed"}},
        {"other lines are split into words",
         "gedit --new-window\r\n",
         "kate",
         "",
         "",
         {"gedit", "--new-window"}},
        {"quotes keep blanks",
         "\"/opt/Other Ed/ed\" -n",
         std::nullopt,
         "",
         "",
         {"/opt/Other Ed/ed", "-n"}},
        {"empty file counts as missing", "", "kate -n", "", "", {"kate", "-n"}},
        {"blank line counts as missing", "   \r\n", std::nullopt, "vim", "", {"vim"}},
        {"the setting", std::nullopt, "kate -n", "vim", "nano", {"kate", "-n"}},
        {"VISUAL", std::nullopt, std::nullopt, "vim", "nano", {"vim"}},
        {"EDITOR", std::nullopt, std::nullopt, std::nullopt, "nano", {"nano"}},
#ifdef _WIN32
        {"none at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {"notepad"}},
#else
        {"none at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {"xdg-open"}},
#endif
    };
    for (const EditorCase& c : cases) {
        MemoryFileSystem fs("/home/u/");
        // This file makes the first row's whole line name an existing program, so it stays one
        // word. "/opt/Other Ed/ed" is not added, so there only the quotes hold the blank.
        fs.add_file("/opt/My Editor/ed", "#!");
        if (c.editpad) fs.add_file("/config/lom_editpad.txt", *c.editpad);
        Settings settings;
        if (c.setting) settings.set("editor", *c.setting);
        // The variables belong to the process, so both are passed on for each row, absent values
        // too; otherwise a row would see those of the row before.
        set_environment_variable("VISUAL", c.visual);
        set_environment_variable("EDITOR", c.editor);
        EXPECT_EQ(choose_editor(fs, "/config/", settings), c.expected) << c.what;
    }
}

TEST(EditorCheck, OneMessageWhenTheProgramIsMissing) {
    // A program every system of the platform has.
#ifdef _WIN32
    EXPECT_EQ(editor_check({"cmd.exe"}, "/config/"), "");
#else
    EXPECT_EQ(editor_check({"sh"}, "/config/"), "");
#endif
    // The message names the program alone, without "-n", and builds both paths from the
    // configuration directory.
    EXPECT_EQ(editor_check({"/no/such/editor", "-n"}, "/config/"),
              "The editor \"/no/such/editor\" cannot be found; name one in "
              "/config/lom_editpad.txt or set editor in /config/settings.ini");
}

}  // namespace
}  // namespace lom
