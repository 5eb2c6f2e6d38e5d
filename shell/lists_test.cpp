/*
 * Checks the list parsers on literal text, then the lookup, the batch file and the choice between
 * two configuration directories on a MemoryFileSystem. The expected values spell out where the two
 * formats differ: jump list fields are trimmed and may be commented out, while FTP list fields are
 * kept exactly as written. Expected jump paths are built with kEnd, so the same tests hold on each
 * platform.
 */
#include "shell/lists.h"

#include <gtest/gtest.h>

#include "base/filesystem.h"
#include "base/paths.h"
#include "base/reporter.h"

namespace lom {
namespace {

// Kept directory paths end with this platform's separator.
const std::string kEnd(1, kSep);

// Twelve entries go in and the tenth is the last one kept. Its path is written with a closing "/"
// and must come out with just one separator, the platform's own.
TEST(JumpList, OnlyTheFirstTenEntries) {
    std::string text;
    for (int i = 1; i <= 12; ++i) {
        text += "site" + std::to_string(i) + "|/web/s" + std::to_string(i) + "/\r\n";
    }
    std::vector<JumpEntry> jumps = parse_jumplist(text);
    ASSERT_EQ(jumps.size(), 10u);
    EXPECT_EQ(jumps[9].label, "site10");
    EXPECT_EQ(jumps[9].path, "/web/s10" + kEnd);
}

// Of the six lines, the one without a bar, the comment and the empty one drop out. The rest end in
// CR LF, LF or a lone CR, all of which end a line. In "Three|x|y" only the first bar divides, so
// the second stays in the path.
TEST(JumpList, TrimsAndEndsPathsWithTheSeparator) {
    std::vector<JumpEntry> jumps = parse_jumplist(
        "  Sites  |  /home/u/web  \r\n"
        "no bar here\r\n"
        ";comment|/x/\r\n"
        "\r\n"
        "Two|/a b/c/\n"
        "Three|x|y\r");
    ASSERT_EQ(jumps.size(), 3u);
    EXPECT_EQ(jumps[0].label, "Sites");
    EXPECT_EQ(jumps[0].path, "/home/u/web" + kEnd);
    EXPECT_EQ(jumps[1].label, "Two");
    EXPECT_EQ(jumps[1].path, "/a b/c" + kEnd);
    EXPECT_EQ(jumps[2].path, "x|y" + kEnd);
}

// The second load sees the file added after the first, so nothing may be remembered between calls.
TEST(JumpList, MissingFileGivesNoEntries) {
    MemoryFileSystem fs;
    EXPECT_TRUE(loadjumplist(fs, "/config/").empty());
    fs.add_file("/config/lomjump.ini", "a|/a/\r\n");
    EXPECT_EQ(loadjumplist(fs, "/config/").size(), 1u);
}

// Blanks around both fields survive, and the line starting with ";" counts as an entry, unlike in
// the jump list.
TEST(FtpList, FieldsUntrimmedSecondBarDropsTheRest) {
    std::vector<FtpEntry> e = parse_ftplist(
        " /web/a/ | put @@ |extra\r\n"
        "\r\n"
        "no bar\r\n"
        ";/web/b/|cmd\r\n");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].dir, " /web/a/ ");
    EXPECT_EQ(e[0].command_template, " put @@ ");
    EXPECT_EQ(e[1].dir, ";/web/b/");
}

TEST(FtpList, OnlyTheFirstFiftyEntries) {
    std::string text;
    for (int i = 1; i <= 52; ++i) text += "/d" + std::to_string(i) + "/|c\r\n";
    std::vector<FtpEntry> e = parse_ftplist(text);
    ASSERT_EQ(e.size(), 50u);
    EXPECT_EQ(e.back().dir, "/d50/");
}

// For a site without a match, `command` is empty, since a failed lookup returns a default
// FtpMatch.
struct MatchCase {
    std::string site;
    bool match;
    std::string command;
};

// "/web/a" fails for want of its closing separator, and of the two "/web/b/" lines the first wins.
// The lower-case spelling of "/web/Case/" is tried only where letter case counts.
TEST(FtpList, DirectoryMatchesAsTheCurrentPathIsFormed) {
    const std::vector<FtpEntry> entries = parse_ftplist(
        "/web/a|no separator\r\n"
        "/web/b/|first\r\n"
        "/web/b/|second\r\n"
        ";/web/c/|comment\r\n"
        "/web/Case/|case\r\n");
    const MatchCase cases[] = {
        {"/web/a/", false, ""},
        {"/web/b/", true, "first"},
        {"/web/c/", false, ""},
        {"/web/Case/", true, "case"},
#if !defined(_WIN32) && !defined(__APPLE__)
        {"/web/case/", false, ""},
#endif
    };
    for (const MatchCase& c : cases) {
        FtpMatch m = find_ftp_entry(entries, c.site);
        EXPECT_EQ(m.match, c.match) << c.site;
        EXPECT_EQ(m.command_template, c.command) << c.site;
    }
}

// The three steps share one batch file and depend on their order. The first must remove the old
// line, the second writes a command, and the third must delete what the second wrote.
TEST(CheckFtpGroup, BatchFileOnEnteringADirectory) {
    MemoryFileSystem fs;
    CollectingReporter r;
    const std::vector<FtpEntry> entries =
        parse_ftplist("/web/a/|put @@\r\n/web/b/|mirror -R /web/b/ /pub/b/\r\n");
    const std::string batch = "/config/guestout2.bat";
    fs.add_file(batch, "old line\r\n");

    FtpMatch a = checkftpgroup(fs, r, entries, "/web/a/", batch);
    EXPECT_TRUE(a.match);
    EXPECT_FALSE(fs.is_file(batch)) << "a template with @@ waits for a build";

    FtpMatch b = checkftpgroup(fs, r, entries, "/web/b/", batch);
    EXPECT_TRUE(b.match);
    std::string bytes;
    ASSERT_TRUE(fs.read(batch, bytes));
    EXPECT_EQ(bytes, "mirror -R /web/b/ /pub/b/\r\n");

    // A directory without an entry leaves no batch file behind, so the command for "/web/b/"
    // cannot be run from here.
    FtpMatch none = checkftpgroup(fs, r, entries, "/web/other/", batch);
    EXPECT_FALSE(none.match);
    EXPECT_FALSE(fs.is_file(batch));
    EXPECT_TRUE(r.messages.empty());
}

TEST(NewListFiles, TwoCommentLinesThatLoadAsNoEntries) {
    // The examples are paths as the platform spells them.
#ifdef _WIN32
    const std::string site = "e:\\internet\\mysite\\", ftp_site = "e:\\internet\\test\\";
#else
    const std::string site = "/home/user/internet/mysite/", ftp_site = "/home/user/internet/test/";
#endif
    EXPECT_EQ(new_jumplist_text(), ";label|path\r\n;for example: mysite|" + site + "\r\n");
    EXPECT_TRUE(parse_jumplist(new_jumplist_text()).empty());
    // The FTP parser knows no comments, so both lines of the new file do become entries. What
    // matters is that the example's directory, which starts with ";for example: ", does not match
    // the real path.
    EXPECT_FALSE(find_ftp_entry(parse_ftplist(new_ftplist_text()), ftp_site).match);
}

}  // namespace
}  // namespace lom

namespace lom {
namespace {

// The original program's files in its own directory serve until the configuration directory
// has its own; lom reads them there and never writes there.
TEST(ConfigFile, TheLegacyDirectoryServesWhereTheConfigurationLacksTheFile) {
    // The legacy directory holds three files and the configuration directory only ftplist.txt, so
    // one setup covers a file found in both places and files found in just one.
    MemoryFileSystem fs("/site/");
    fs.add_dir("/config/");
    fs.add_file("/legacy/lomjump.ini", "old|/old/\r\n");
    fs.add_file("/legacy/ftplist.txt", "/old/|put @@\r\n");
    fs.add_file("/legacy/lom_editpad.txt", "oldedit\r\n");
    fs.add_file("/config/ftplist.txt", "/new/|put @@\r\n");
    // An empty legacy directory switches the fallback off, and a file found in neither place
    // resolves to the configuration path.
    const struct {
        const char* name;
        const char* legacy;
        const char* want;
    } cases[] = {
        {"lomjump.ini", "/legacy/", "/legacy/lomjump.ini"},
        {"ftplist.txt", "/legacy/", "/config/ftplist.txt"},
        {"lom_editpad.txt", "/legacy/", "/legacy/lom_editpad.txt"},
        {"lomjump.ini", "", "/config/lomjump.ini"},
        {"quiz.txt", "/legacy/", "/config/quiz.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config_file(fs, "/config/", c.name, c.legacy), c.want)
            << c.name << " with " << c.legacy;
    }
    // Each file is chosen on its own: the jump list comes from the legacy directory while the FTP
    // list comes from the configuration. The two FTP lists are not merged, so only "/new/" is
    // loaded.
    std::vector<JumpEntry> jumps = loadjumplist(fs, "/config/", "/legacy/");
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0].label, "old");
    std::vector<FtpEntry> ftp = loadftplist(fs, "/config/", "/legacy/");
    ASSERT_EQ(ftp.size(), 1u);
    EXPECT_EQ(ftp[0].dir, "/new/");
    EXPECT_TRUE(loadjumplist(fs, "/config/", "").empty());
}

TEST(ConfigFile, TheLegacyDirectoryIsTheOriginalsOnWindowsOnly) {
#ifdef _WIN32
    EXPECT_EQ(legacy_config_dir(), "c:\\utils\\");
#else
    EXPECT_EQ(legacy_config_dir(), "");
#endif
}

}  // namespace
}  // namespace lom
