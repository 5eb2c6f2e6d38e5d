/*
 * Checks the file name tools in three layers: the name rules as plain string functions, the tools
 * run on in-memory disks, and the refusal to work in a root or home directory. Most tool tests
 * fill a MemoryFileSystem, whose current directory is /site/ unless another is given, run a tool,
 * then compare the remaining paths and the messages gathered by a CollectingReporter. The paths
 * come back in byte order, capitals before small letters, and the expected lists and the order of
 * skipped names depend on that. One refusal test uses real directories and symbolic links, since
 * spellings of one directory can only be resolved on a disk.
 */
#include "dirtools/nametools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/paths.h"
#include "base/reporter.h"
#include "base/text.h"

namespace lom {
namespace {

// A disk that folds letter case in names, as on Windows and macOS: "A.txt" and "a.txt" are
// one file, and renaming one spelling to the other is allowed.
class CaseFoldingFileSystem : public MemoryFileSystem {
  public:
    // The Renamer asks this after a refused rename to choose its wording, so it has to fold case
    // as well; otherwise "a-b.txt" would not be found while "a-b.TXT" exists.
    bool is_file(const std::string& path) const override {
        return MemoryFileSystem::is_file(resolve(path));
    }
    // Refuses only when the target spelling belongs to a different file. When both resolve to the
    // same file the rename goes through, and `to` is passed on unresolved so that the new spelling
    // is the one stored.
    bool rename(const std::string& from, const std::string& to) override {
        std::string a = resolve(from);
        std::string b = resolve(to);
        if (MemoryFileSystem::is_file(b) && b != a) return false;
        return MemoryFileSystem::rename(a, to);
    }

  private:
    // Gives the stored spelling of a path that matches when case is ignored, or the absolute path
    // itself when no file matches, as for a new name.
    std::string resolve(const std::string& path) const {
        std::string abs = absolute(path);
        for (const auto& [name, bytes] : files()) {
            if (equals_ci(name, abs)) return name;
        }
        return abs;
    }
};

// Full paths of all files, those in subdirectories and hidden ones included, so a test also
// notices changes to files that a tool should have left out.
std::vector<std::string> names_in(const MemoryFileSystem& fs) {
    std::vector<std::string> out;
    for (const auto& [path, bytes] : fs.files()) out.push_back(path);
    return out;
}

struct NameCase {
    std::string name, expected;
};

// Several rows depend on the order of the steps. "%2520.htm" holds no "%20" when that step runs;
// removing "%25" afterwards leaves "20.htm", which is not looked at again. In "My Photo (1).JPG"
// the blank and the "(" each give a hyphen, and the two stay side by side.
TEST(WebSafeName, ReplacesInOrderThenLowerCases) {
    const NameCase cases[] = {
        {"My Photo (1).JPG", "my-photo--1-.jpg"},
        {"A&B Notes.TXT", "a-b-notes.txt"},
        {"x%20y.htm", "x-y.htm"},
        {"100%25.gif", "100.gif"},
        {"it's.htm", "its.htm"},
        {"a,b.htm", "a-b.htm"},
        {"a___b.htm", "a-_b.htm"},
        {"a____b.htm", "a--b.htm"},
        {"%2520.htm", "20.htm"},
        {"clean-name.htm", "clean-name.htm"},
    };
    for (const auto& c : cases) EXPECT_EQ(web_safe_name(c.name), c.expected) << c.name;
}

// The extension is looked for in a lower-case copy, but the mark goes into the original spelling,
// so "photo.GIF" keeps its capitals. "x_t.jpg.gif" still gets a mark: it ends in ".gif", and only
// "_t.gif" counts as marked for that ending.
TEST(ThumbnailName, MarksGifAndJpgOnce) {
    const NameCase cases[] = {
        {"photo.GIF", "photo_t.GIF"}, {"a.jpg", "a_t.jpg"},
        {"pic_t.gif", "pic_t.gif"},   {"PIC_T.GIF", "PIC_T.GIF"},
        {"a.jpeg", "a.jpeg"},         {"a.png", "a.png"},
        {"x.gif.gif", "x_t.gif.gif"}, {"x_t.jpg.gif", "x_t.jpg_t.gif"},
    };
    for (const auto& c : cases) EXPECT_EQ(thumbnail_name(c.name), c.expected) << c.name;
}

// The search goes on behind the inserted text, so "a" to "aa" ends after one step. It is
// case-sensitive, and in "old-a-old.gif" the second "old" stays because a dot follows it, not a
// hyphen.
TEST(ReplacedName, NoRescanOfInsertedText) {
    EXPECT_EQ(replaced_name("ab.txt", "a", "aa"), "aab.txt");
    EXPECT_EQ(replaced_name("pic1.gif", "pic", "photo"), "photo1.gif");
    EXPECT_EQ(replaced_name("pic1.gif", "Pic", "photo"), "pic1.gif");
    EXPECT_EQ(replaced_name("old-a-old.gif", "old-", ""), "a-old.gif");
}

TEST(NameTools, TouchOnlyOrdinaryFiles) {
    MemoryFileSystem fs;
    fs.add_file("My File.TXT", "1");
    fs.add_file(".Hidden File", "2");
    fs.add_file("Sub Dir/Inner File.TXT", "3");
    fs.add_dir("Empty Dir");
    CollectingReporter r;
    dodirfix(fs, r);
    EXPECT_EQ(names_in(fs),
              (std::vector<std::string>{"/site/.Hidden File", "/site/Sub Dir/Inner File.TXT",
                                        "/site/my-file.txt"}));
    EXPECT_TRUE(fs.is_dir("Empty Dir"));
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(ordinary_files(fs), std::vector<std::string>{"my-file.txt"});
}

// On the second run the rule returns "a_t.gif" and "B_t.JPG" unchanged. An unchanged name is
// passed over without a rename, so no "taken" message appears either.
TEST(NameTools, AddThumbnailTwiceAddsOneMark) {
    MemoryFileSystem fs;
    fs.add_file("a.gif", "a");
    fs.add_file("B.JPG", "b");
    fs.add_file("c.png", "c");
    CollectingReporter r;
    dodirt(fs, r);
    dodirt(fs, r);
    EXPECT_EQ(names_in(fs),
              (std::vector<std::string>{"/site/B_t.JPG", "/site/a_t.gif", "/site/c.png"}));
    std::string bytes;
    EXPECT_TRUE(fs.read("a_t.gif", bytes));
    EXPECT_EQ(bytes, "a");
    EXPECT_TRUE(r.messages.empty());
}

// After the first call the files are "aab.txt" and "b.txt". The second turns them into "aazb.txt"
// and "zb.txt"; visiting "zb.txt" once more would give "zzb.txt".
TEST(NameTools, RenameHandlesEachListedFileOnce) {
    MemoryFileSystem fs;
    fs.add_file("ab.txt", "1");
    fs.add_file("b.txt", "2");
    CollectingReporter r;
    dorenamefiles(fs, r, "a", "aa");
    EXPECT_EQ(names_in(fs), (std::vector<std::string>{"/site/aab.txt", "/site/b.txt"}));
    // "b" becomes "zb", which sorts after "b.txt": a listing taken after a rename would see it.
    dorenamefiles(fs, r, "b", "zb");
    EXPECT_EQ(names_in(fs), (std::vector<std::string>{"/site/aazb.txt", "/site/zb.txt"}));
    EXPECT_TRUE(r.messages.empty());
}

// The empty search text is turned down before the directory is checked or listed, so this message
// is the only one.
TEST(NameTools, RenameWithEmptyFindChangesNothing) {
    MemoryFileSystem fs;
    fs.add_file("a.gif", "1");
    CollectingReporter r;
    dorenamefiles(fs, r, "", "x");
    EXPECT_EQ(names_in(fs), std::vector<std::string>{"/site/a.gif"});
    EXPECT_EQ(r.messages, std::vector<std::string>{"Fill in find field, please"});
}

// Three reasons to skip, met in listing order: "''" loses both quotes and becomes empty, "Sub"
// runs into the directory "sub", and "a b.txt" into an existing file. They are joined into one
// message when the run finishes.
TEST(NameTools, SkipsTakenAndEmptyNamesWithOneMessage) {
    MemoryFileSystem fs;
    fs.add_file("a b.txt", "spaced");
    fs.add_file("a-b.txt", "hyphened");
    fs.add_file("''", "quotes");
    fs.add_file("Sub", "file named like a dir");
    fs.add_dir("sub");
    CollectingReporter r;
    dodirfix(fs, r);
    EXPECT_EQ(r.messages,
              std::vector<std::string>{
                  "Not renamed: \"''\" (the new name is empty), \"Sub\" (the name \"sub\" is "
                  "taken), \"a b.txt\" (the name \"a-b.txt\" is taken)"});
    // The contents show that the refused rename overwrote neither file.
    std::string bytes;
    ASSERT_TRUE(fs.read("a b.txt", bytes));
    EXPECT_EQ(bytes, "spaced");
    ASSERT_TRUE(fs.read("a-b.txt", bytes));
    EXPECT_EQ(bytes, "hyphened");
    EXPECT_TRUE(fs.is_file("''"));
    EXPECT_TRUE(fs.is_file("Sub"));
}

// The directory "old" exists, so a plain rename could have moved the file into it. The slash in
// the new name is caught before the file system is asked.
TEST(NameTools, RefusesANewNameWithADirectoryPart) {
    MemoryFileSystem fs;
    fs.add_file("pic1.gif", "1");
    fs.add_dir("old");
    CollectingReporter r;
    dorenamefiles(fs, r, "pic", "old/pic");
    EXPECT_EQ(r.messages, std::vector<std::string>{
                              "Not renamed: \"pic1.gif\" (\"old/pic1.gif\" is not a file name)"});
    EXPECT_EQ(names_in(fs), std::vector<std::string>{"/site/pic1.gif"});
}

// This disk tells case apart, so "X" and "x" are two files. "x" needs no change, and "X" cannot
// take its name.
TEST(NameTools, LowerCasesEveryName) {
    MemoryFileSystem fs;
    fs.add_file("README.TXT", "r");
    fs.add_file("Index.Html", "i");
    fs.add_file("X", "upper");
    fs.add_file("x", "lower");
    CollectingReporter r;
    lower_case_names(fs, r);
    EXPECT_EQ(names_in(fs), (std::vector<std::string>{"/site/X", "/site/index.html",
                                                      "/site/readme.txt", "/site/x"}));
    EXPECT_EQ(r.messages, std::vector<std::string>{"Not renamed: \"X\" (the name \"x\" is taken)"});
}

// The dry run predicts collisions from its own list and the disk, while the real run learns of
// them from a refused rename. Both have to agree on the renames and on the wording of the
// messages.
TEST(NameTools, DryRunListsTheRenamesARealRunMakes) {
    struct Case {
        NameTool tool;
        std::string find, with;
    } cases[] = {
        {NameTool::kWebSafe, "", ""},
        {NameTool::kLowerCase, "", ""},
        {NameTool::kThumbnails, "", ""},
        {NameTool::kReplace, "o", "0"},
    };
    for (const Case& c : cases) {
        MemoryFileSystem fs;
        // The names hold collisions on purpose: "A B.GIF" made web-safe meets "a-b.gif", and
        // "x.gif" given a mark meets "x_t.gif". "two-words.txt.bak" only resembles the new name of
        // "Two Words.txt" and must not block it.
        for (const char* name : {"A B.GIF", "a-b.gif", "Photo.jpg", "\xc3\x89T\xc3\x89.HTM",
                                 "x.gif", "x_t.gif", "Two Words.txt", "two-words.txt.bak"}) {
            fs.add_file(name, name);
        }
        const std::vector<std::string> before = names_in(fs);
        CollectingReporter dry_reporter, real_reporter;
        RenameLog dry, real;
        dry.dry_run = true;
        // The dry run goes first on the same disk; as it changes nothing, the real run starts from
        // the same names.
        run_name_tool(c.tool, fs, dry_reporter, &dry, c.find, c.with);
        EXPECT_EQ(names_in(fs), before) << "a dry run renamed files";
        run_name_tool(c.tool, fs, real_reporter, &real, c.find, c.with);
        EXPECT_EQ(dry.renamed, real.renamed);
        // Keeps the comparison above from passing on two empty lists.
        EXPECT_FALSE(real.renamed.empty());
        EXPECT_EQ(dry_reporter.messages, real_reporter.messages);
        for (const auto& [from, to] : real.renamed) EXPECT_TRUE(fs.is_file(to)) << to;
    }
}

// No file called "a.txt" is on the disk, so the second collision shows only in the list of planned
// renames: "A.txt" has claimed the name before "a.TXT" asks for it.
TEST(NameTools, DryRunSeesANameTakenByAnEarlierRename) {
    MemoryFileSystem fs;
    fs.add_file("A.txt", "1");
    fs.add_file("a.TXT", "2");
    CollectingReporter r;
    RenameLog dry;
    dry.dry_run = true;
    run_name_tool(NameTool::kLowerCase, fs, r, &dry);
    EXPECT_EQ(dry.renamed, (std::vector<std::pair<std::string, std::string>>{{"A.txt", "a.txt"}}));
    EXPECT_EQ(r.messages,
              std::vector<std::string>{"Not renamed: \"a.TXT\" (the name \"a.txt\" is taken)"});
}

// First come renames that change case alone, which must succeed although the new name already
// seems to exist. Then come names that meet another file under a different spelling, which must be
// refused.
TEST(NameTools, CaseOnlyRenameOnACaseFoldingDisk) {
    CaseFoldingFileSystem fs;
    fs.add_file("README.TXT", "r");
    fs.add_file("Photo One.JPG", "p");
    fs.add_file("photo-one.jpg", "other");
    CollectingReporter r;
    lower_case_names(fs, r);
    EXPECT_EQ(names_in(fs), (std::vector<std::string>{"/site/photo one.jpg", "/site/photo-one.jpg",
                                                      "/site/readme.txt"}));
    EXPECT_TRUE(r.messages.empty());
    // "photo one.jpg" would become "photo-one.jpg", another file: on this disk the two
    // spellings "Photo-One" and "photo-one" are one name, so that is taken too.
    fs.add_file("A B.txt", "ab");
    fs.add_file("a-b.TXT", "other ab");
    dodirfix(fs, r);
    EXPECT_EQ(r.messages,
              std::vector<std::string>{
                  "Not renamed: \"A B.txt\" (the name \"a-b.txt\" is taken), \"photo one.jpg\" "
                  "(the name \"photo-one.jpg\" is taken)"});
    std::string bytes;
    // Reading is not case-folded here, so finding "a-b.txt" also proves that "a-b.TXT" was stored
    // under its new spelling.
    ASSERT_TRUE(fs.read("a-b.txt", bytes));
    EXPECT_EQ(bytes, "other ab");
    ASSERT_TRUE(fs.read("A B.txt", bytes));
    EXPECT_EQ(bytes, "ab");
}

// The directory and the hidden file are passed over although both sort early. "a.gif" is added
// after "b.gif" yet comes first, so the order is by name and not by time of adding.
TEST(NameTools, FirstOrdinaryFileInListingOrder) {
    MemoryFileSystem fs;
    EXPECT_EQ(first_ordinary_file(fs), "");
    fs.add_dir("a-dir");
    fs.add_file(".hidden", "");
    EXPECT_EQ(first_ordinary_file(fs), "");
    fs.add_file("b.gif", "");
    fs.add_file("a.gif", "");
    EXPECT_EQ(first_ordinary_file(fs), "a.gif");
}

// An empty `expected` means that the tools may run in `dir`.
struct RefusalCase {
    std::string dir, home, expected;
};

// Only an exact match with home is refused: its parent "/home/" and a site below it are allowed.
// An empty home skips that comparison. The message repeats the directory as it was given, with or
// without the final slash.
TEST(NameToolsRefusal, RootAndHomeOnly) {
    const std::string root_msg =
        "File names are not changed in the root directory /; choose a site directory first";
    const RefusalCase cases[] = {
        {"/", "/home/u", root_msg},
        {"/home/u/", "/home/u",
         "File names are not changed in the home directory /home/u/; choose a site directory "
         "first"},
        {"/home/u", "/home/u/",
         "File names are not changed in the home directory /home/u; choose a site directory "
         "first"},
        {"/home/u/site/", "/home/u", ""},
        {"/home/", "/home/u", ""},
        {"/home/u/", "", ""},
        {"/site/", "/", ""},
    };
    for (const RefusalCase& c : cases) {
        EXPECT_EQ(name_tools_refusal(c.dir, c.home), c.expected) << c.dir << " home " << c.home;
    }
}

// The home directory is the home directory however it is spelled: through a symbolic link to
// it, with "." or "..", on either side of the comparison. A link to a site below it is a site.
TEST(NameToolsRefusal, HomeAndRootThroughLinksAndDots) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time apart, and remove_all clears what
    // an earlier run with the same id may have left.
    const fs::path top =
        fs::temp_directory_path() / ("lom-nametools-" + std::to_string(::getpid()));
    fs::remove_all(top);
    fs::create_directories(top / "home" / "u" / "site");
    const auto at = [&](const std::string& rel) {
        return (top / fs::path(rel).make_preferred()).string();
    };
    // With an error code the call does not throw when links cannot be made; the rows that need
    // them are then left out.
    std::error_code ec;
    fs::create_directory_symlink(top / "home" / "u", top / "link", ec);
    const bool links = !ec && fs::is_directory(top / "link");
#ifndef _WIN32
    // Only Windows may lack the right to make them.
    ASSERT_TRUE(links) << ec.message();
#endif
    fs::create_directory_symlink(top / "home" / "u" / "site", top / "site-link", ec);
    const auto home_msg = [](const std::string& dir) {
        return "File names are not changed in the home directory " + dir +
               "; choose a site directory first";
    };
    // Up from the temporary folder to the root of its file system.
    std::string up = at("");
    // Adds one ".." for each part of the resolved path: "/tmp/x/" has two parts and becomes
    // "/tmp/x/../../". The resolved path is counted because the temporary folder may itself be
    // reached through a link and lie at another depth than its spelling suggests.
    for (const auto& part : fs::weakly_canonical(top).relative_path()) {
        if (!part.empty()) up += std::string("..") + kSep;
    }
    struct Row {
        std::string dir, home;
        bool refused_as_home;
        bool needs_links;
    };
    // In "link/site/.." the link leads to home/u, "site" goes one down and ".." comes back, so it
    // is the home directory. "link/site" stops one level below and is allowed.
    const Row rows[] = {
        {at("home/u/site/.."), at("home/u"), true, false},
        {at("home/u/site/../"), at("home/u/"), true, false},
        {at("home/u/./"), at("home/u"), true, false},
        {at("home/u"), at("home/u/site/.."), true, false},
        {at("home/u/site/../site/"), at("home/u"), false, false},
        {at("link/"), at("home/u"), true, true},
        {at("link"), at("home/u/"), true, true},
        {at("home/u/"), at("link"), true, true},
        {at("link/site/.."), at("home/../link"), true, true},
        {at("site-link/"), at("home/u"), false, true},
        {at("link/site"), at("link"), false, true},
    };
    for (const Row& r : rows) {
        if (r.needs_links && !links) continue;
        EXPECT_EQ(name_tools_refusal(r.dir, r.home), r.refused_as_home ? home_msg(r.dir) : "")
            << r.dir << " home " << r.home;
    }
    EXPECT_EQ(name_tools_refusal(up, at("home/u")),
              "File names are not changed in the root directory " + up +
                  "; choose a site directory first");
#ifdef _WIN32
    // The disk folds letter case: another spelling of the home directory is the home directory.
    std::string upper = at("home/u/");
    for (char& c : upper) c = ascii_upper(c);
    EXPECT_EQ(name_tools_refusal(upper, at("home/u")), home_msg(upper));
    // A drive root counts with a backslash, a slash or no separator at all.
    for (const std::string drive : {"C:\\", "c:/", "C:"}) {
        EXPECT_EQ(name_tools_refusal(drive, at("home/u")),
                  "File names are not changed in the root directory " + drive +
                      "; choose a site directory first");
    }
#endif
    fs::remove_all(top);
}

// Every tool, the command line's and the window's alike, leaves the names alone there.
TEST(NameToolsRefusal, EveryToolLeavesRootAndHomeAlone) {
    // Each tool would change "A B.GIF" if it ran: to "A B_t.GIF", "a-b.gif", "a b.gif" and "b
    // B.GIF" in this order. An unchanged name therefore shows that the tool refused.
    const std::function<void(FileSystem&, Reporter&)> tools[] = {
        dodirt, dodirfix, lower_case_names,
        [](FileSystem& fs, Reporter& r) { dorenamefiles(fs, r, "A", "b"); }};
#ifdef _WIN32
    ASSERT_TRUE(set_environment_variable("USERPROFILE", "/home/u"));
#else
    // The tools look the home directory up in the environment on each run, so it has to be set
    // before the first call.
    ASSERT_TRUE(set_environment_variable("HOME", "/home/u"));
#endif
    for (const char* dir : {"/", "/home/u/"}) {
        for (const auto& tool : tools) {
            // A fresh disk for each tool, with `dir` as its current directory, so that one tool's
            // result cannot hide another's.
            MemoryFileSystem fs(dir);
            fs.add_file("A B.GIF", "1");
            CollectingReporter r;
            tool(fs, r);
            EXPECT_EQ(ordinary_files(fs), std::vector<std::string>{"A B.GIF"}) << dir;
            // Stops here unless there is exactly one message, as the next line reads the first.
            ASSERT_EQ(r.messages.size(), 1u) << dir;
            EXPECT_EQ(r.messages[0], name_tools_refusal(dir, "/home/u")) << dir;
        }
    }
    // The counterpart: one level below home the same file is renamed, so the refusals above come
    // from the directory and not from the file.
    MemoryFileSystem fs("/home/u/site/");
    fs.add_file("A B.GIF", "1");
    CollectingReporter r;
    dodirfix(fs, r);
    EXPECT_EQ(ordinary_files(fs), std::vector<std::string>{"a-b.gif"});
    EXPECT_TRUE(r.messages.empty());
}

}  // namespace
}  // namespace lom
