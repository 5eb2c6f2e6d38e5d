/*
 * Tests the shell against an in-memory disk and a reporter that collects what it is told, so the
 * results can be read back as files, status text and messages. Each shell test builds a ShellSite,
 * adds the files it needs, and then calls shell(), which creates and starts the Shell on first
 * use. Many tests also count the messages, because a failure should be reported exactly once and a
 * success not at all. The last test calls group_files directly, without a shell.
 */
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/filesystem.h"
#include "base/reporter.h"
#include "shell/launch.h"
#include "tests/test_site.h"

namespace lom {
namespace {

// Kept at namespace scope because the shell holds a pointer to it, which must stay valid for as
// long as any test's shell lives.
const FixedClock kClock({2004, 3, 5, 13, 7, 9});

// A site "/site/" and a configuration directory "/config/" in memory; the editor is a
// command that does nothing, which every system has, so the start-up finds it.
struct ShellSite {
    ShellSite() {
        fs.add_file("/site/_template.txt", "top\r\n<!--BODY HERE-->\r\nbottom\r\n");
        // Defines two pages, "one" and "two", which a build turns into one.htm and two.htm; the
        // FTP test expects these names.
        fs.add_file("/site/_html.txt",
                    "@FILE = one\r\n@TITLE = One\r\nx\r\n"
                    "@FILE = two\r\n@TITLE = Two\r\ny\r\n");
        fs.add_dir("/other/");
        fs.add_dir("/config/");
        settings.set("editor", testing::kNoopCommand);
    }
    Shell& shell() {
        // Created late so that a test can first add files or change settings and legacy_dir. Both
        // of these are copied here, so changing them after the first call has no effect, whereas
        // files added later are still seen through the shared fs.
        if (!shell_) {
            ShellConfig c;
            c.fs = &fs;
            c.reporter = &reporter;
            c.clock = &kClock;
            c.settings = settings;
            c.config_dir = "/config/";
            c.legacy_dir = legacy_dir;
            shell_ = std::make_unique<Shell>(std::move(c));
            // The start directory differs from the argument, so a shell that ignored the argument
            // would end up somewhere other than "/site/".
            shell_->start(std::string("/site/"), "/other/");
        }
        return *shell_;
    }
    std::string read(const std::string& path) const {
        std::string out;
        fs.read(path, out);
        return out;
    }

    // Begins outside the site, so that reaching "/site/" proves start changed the directory.
    MemoryFileSystem fs{"/other/"};
    CollectingReporter reporter;
    Settings settings;
    std::string legacy_dir;

  private:
    // Declared last and so destroyed first, while the fs and reporter it points to still exist.
    std::unique_ptr<Shell> shell_;
};

TEST(Shell, StartsInTheArgumentDirectory) {
    ShellSite s;
    EXPECT_EQ(s.shell().site_dir(), "/site/");
    EXPECT_EQ(s.shell().settings_file(), "/config/lom.ini");
    EXPECT_EQ(s.reporter.directory_, "/site/");
    EXPECT_TRUE(s.reporter.messages.empty());
}

TEST(Shell, StoreDirWritesTheOneLine) {
    ShellSite s;
    ASSERT_TRUE(s.shell().store_dir(true));
    EXPECT_EQ(s.read("/config/lom.ini"), "/site/\r\n");
    EXPECT_EQ(s.reporter.status_, "Directory Saved as Default");
}

TEST(Shell, JumpToAMissingDirectoryKeepsTheSite) {
    ShellSite s;
    s.fs.add_file("/site/_group.txt", "sub\r\n");
    s.shell().checkgroup();
    // The switch fails before checkgroup is reached, so the group flag found in "/site/" must
    // survive along with the path.
    EXPECT_FALSE(s.shell().switchto("/gone/"));
    EXPECT_EQ(s.shell().site_dir(), "/site/");
    EXPECT_EQ(s.fs.current_dir(), "/site/");
    EXPECT_TRUE(s.shell().group_present());
    ASSERT_EQ(s.reporter.messages.size(), 1u);
    EXPECT_EQ(s.reporter.messages[0],
              "The directory /gone/ does not exist; the site directory stays /site/");

    EXPECT_TRUE(s.shell().switchto("/other/"));
    EXPECT_EQ(s.shell().site_dir(), "/other/");
    EXPECT_FALSE(s.shell().group_present());
}

TEST(Shell, FtpBatchLinesAfterABuild) {
    ShellSite s;
    // The two entries cover both kinds of command: the first has "@@", which stands for a page
    // name and gives a line per built page, and the second is a whole command that needs no page.
    s.fs.add_file("/config/ftplist.txt", "/site/|put -O ftp://h/up @@\r\n/other/|mirror -R\r\n");
    Shell& sh = s.shell();
    EXPECT_TRUE(sh.ftp_shown());
    EXPECT_FALSE(sh.ftp_enabled());
    // Entering the directory writes no batch file for a "@@" entry, since no page has been built
    // yet.
    EXPECT_FALSE(s.fs.is_file("/config/guestout2.bat"));

    sh.doit();
    EXPECT_TRUE(sh.ftp_enabled());
    EXPECT_EQ(s.read("/config/guestout2.bat"),
              "put -O ftp://h/up one.htm\r\nput -O ftp://h/up two.htm\r\n");
    sh.doit();
    EXPECT_EQ(s.read("/config/guestout2.bat"),
              "put -O ftp://h/up one.htm\r\nput -O ftp://h/up two.htm\r\n")
        << "a page already listed is not listed twice";

    ASSERT_TRUE(sh.switchto("/other/"));
    EXPECT_TRUE(sh.ftp_shown());
    EXPECT_FALSE(sh.ftp_enabled()) << "enabled only by a build in the directory";
    // Without "@@" the line is complete on entry, and it replaces the two lines left from
    // "/site/".
    EXPECT_EQ(s.read("/config/guestout2.bat"), "mirror -R\r\n");
    ASSERT_TRUE(sh.switchto("/"));
    EXPECT_FALSE(sh.ftp_shown());
    // The root matches no entry, so the batch file of the previous directory must be gone and
    // cannot be run by mistake.
    EXPECT_FALSE(s.fs.is_file("/config/guestout2.bat"));
    EXPECT_TRUE(s.reporter.messages.empty());
}

TEST(Shell, DirPairAfterABuildWithAServerDirectory) {
    ShellSite s;
    s.fs.add_file("/site/_html.txt", "@ASP = asp\r\n@FILE = one\r\n@TITLE = One\r\nx\r\n");
    s.fs.add_dir("/site/asp/");
    Shell& sh = s.shell();
    EXPECT_FALSE(sh.dir_pair());
    // The build takes "asp" from the @ASP line into the summary, and after_build raises the pair
    // because that directory is not empty.
    Summary sum = sh.doit();
    EXPECT_TRUE(sum.ok()) << (s.reporter.messages.empty() ? "" : s.reporter.messages[0]);
    EXPECT_TRUE(sh.dir_pair());
    sh.dirreset();
    EXPECT_FALSE(sh.dir_pair());
}

TEST(Shell, DirTwoWithoutDirectoriesBringsBackDirWindow) {
    ShellSite s;
    s.fs.add_file("/site/_html.txt", "@ASP = asp\r\n@FILE = one\r\n@TITLE = One\r\nx\r\n");
    s.fs.add_dir("/site/asp/");
    Shell& sh = s.shell();
    sh.doit();
    // Replaces the page file with one that has no @ASP line, so the second build empties the
    // stored directory while the flag stays up.
    s.fs.add_file("/site/_html.txt", "@FILE = one\r\n@TITLE = One\r\nx\r\n");
    sh.doit();
    EXPECT_TRUE(sh.dir_pair()) << "the pair stays until Dir 2 finds no directory";
    EXPECT_TRUE(sh.dir2());
    EXPECT_FALSE(sh.dir_pair());
    EXPECT_TRUE(s.reporter.messages.empty());
}

TEST(Shell, GroupClearsTheNewYearFlag) {
    ShellSite s;
    s.fs.add_file("/site/_group.txt", "\r\n");
    Shell& sh = s.shell();
    // Switched on by hand first, to show that group leaves the flag off instead of restoring the
    // earlier choice.
    sh.toggle_new_year();
    EXPECT_EQ(sh.new_year_caption(), "EOY ON!");
    sh.group();
    EXPECT_FALSE(sh.new_year());
    EXPECT_EQ(sh.new_year_caption(), "");
    sh.toggle_new_year();
    sh.toggle_new_year();
    EXPECT_FALSE(sh.new_year());
}

TEST(Shell, NameToolsInTheRootSayNothingIsDone) {
    ShellSite s;
    Shell& sh = s.shell();
    // The name tools decline to work in the root. The one message expected below is that refusal,
    // and the status line must stay empty instead of reading "Names fixed".
    ASSERT_TRUE(sh.switchto("/"));
    sh.fix_names();
    EXPECT_EQ(s.reporter.status_, "");
    ASSERT_EQ(s.reporter.messages.size(), 1u);
    ASSERT_TRUE(sh.switchto("/other/"));
    sh.add_thumbnail_marks();
    // The same kind of tool in an ordinary directory sets its status and adds no message, so the
    // count remains 1.
    EXPECT_EQ(s.reporter.status_, "_t complete");
    EXPECT_EQ(s.reporter.messages.size(), 1u);
}

TEST(Shell, AProgramThatCannotStartIsReportedOnce) {
    ShellSite s;
    s.settings.set("editor", "/no/such/editor");
    s.fs.add_file("/site/_group.txt", "a\r\nb\r\n");
    Shell& sh = s.shell();
    ASSERT_EQ(s.reporter.messages.size(), 1u) << "the start-up check";
    // Three files are due, from the site, "a" and "b", but edit stops at the first failed start.
    // That adds one message to the one from start-up, making 2 and not 4.
    EXPECT_FALSE(sh.open_all("_html.txt"));
    ASSERT_EQ(s.reporter.messages.size(), 2u);
    EXPECT_EQ(s.reporter.messages[1], "Cannot start the program \"/no/such/editor\"");
}

TEST(Shell, ListFilesStartWithTheirCommentLines) {
    ShellSite s;
    Shell& sh = s.shell();
    EXPECT_TRUE(sh.edit_jumplist());
    EXPECT_TRUE(sh.edit_ftplist());
    EXPECT_EQ(s.read("/config/lomjump.ini"), new_jumplist_text());
    EXPECT_EQ(s.read("/config/ftplist.txt"), new_ftplist_text());
    // Overwrites the list just created, so that opening it again can be told apart from creating
    // it again.
    s.fs.add_file("/config/lomjump.ini", "mine|/site\r\n");
    EXPECT_TRUE(sh.edit_jumplist());
    EXPECT_EQ(s.read("/config/lomjump.ini"), "mine|/site\r\n") << "an existing list stays";
    sh.loadjumplist();
    ASSERT_EQ(sh.jumps().size(), 1u);
    // The entry was written as "/site"; loading adds the closing separator that directory paths
    // carry here.
    EXPECT_EQ(sh.jumps()[0].path, std::string("/site") + kSep);
}

TEST(Shell, ListsAndEditorComeFromTheLegacyDirectoryWhereTheConfigurationHasNone) {
    ShellSite s;
    s.fs.add_file("/legacy/lomjump.ini", "old|/other/\r\n");
    // The fixture also sets an editor without "--old", so finding that word last proves the file
    // takes precedence over the setting.
    s.fs.add_file("/legacy/lom_editpad.txt", std::string(testing::kNoopCommand) + " --old\r\n");
    s.legacy_dir = "/legacy/";
    Shell& sh = s.shell();
    ASSERT_EQ(sh.jumps().size(), 1u);
    EXPECT_EQ(sh.jumps()[0].label, "old");
    ASSERT_FALSE(sh.editor().empty());
    EXPECT_EQ(sh.editor().back(), "--old");
    // "Edit Jump to list" opens that file as it is, says which, and writes nothing.
    const int writes = s.fs.writes();
    EXPECT_TRUE(sh.edit_jumplist());
    EXPECT_EQ(s.reporter.status_, "Opening /legacy/lomjump.ini");
    // An unchanged write count shows that the legacy list was neither rewritten nor copied.
    EXPECT_EQ(s.fs.writes(), writes);
    EXPECT_EQ(s.read("/legacy/lomjump.ini"), "old|/other/\r\n");
    EXPECT_FALSE(s.fs.is_file("/config/lomjump.ini"));
    // Without one there either, the list is made in the configuration directory.
    EXPECT_TRUE(sh.edit_ftplist());
    EXPECT_EQ(s.reporter.status_, "Opening /config/ftplist.txt");
    EXPECT_EQ(s.read("/config/ftplist.txt"), new_ftplist_text());
    EXPECT_FALSE(s.fs.is_file("/legacy/ftplist.txt"));
    EXPECT_TRUE(s.reporter.messages.empty());
}

struct GroupFilesCase {
    std::string group;  // "_group.txt", absent when empty
    std::vector<std::string> expected;
};

// The second case yields five files from five lines: the site's own comes first, the blank line is
// skipped, "b/" gets no second separator, "c\d" becomes a nested path, and "/abs/e" is not placed
// under "/s/".
TEST(GroupFiles, SiteFileThenEveryMember) {
    const GroupFilesCase cases[] = {
        {"", {"/s/_html.txt"}},
        {"a\r\nb/\r\n\r\nc\\d\r\n/abs/e\r\n",
         {"/s/_html.txt", "/s/" + testing::native_seps("a/_html.txt"),
          "/s/" + testing::native_seps("b/_html.txt"),
          "/s/" + testing::native_seps("c/d/_html.txt"), testing::native_seps("/abs/e/_html.txt")}},
    };
    for (const GroupFilesCase& c : cases) {
        MemoryFileSystem fs("/s/");
        // The empty case leaves the group file out altogether, so only the site's own file is
        // expected.
        if (!c.group.empty()) fs.add_file("/s/_group.txt", c.group);
        EXPECT_EQ(group_files(fs, "/s/", "_html.txt"), c.expected) << c.group;
    }
}

}  // namespace
}  // namespace lom
