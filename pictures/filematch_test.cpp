/*
 * Checks the wildcard matcher with a table of names and patterns, then the directory listing built
 * on it with a file system held in memory.
 */
#include "pictures/filematch.h"

#include <gtest/gtest.h>

#include "base/filesystem.h"

namespace lom {
namespace {

TEST(MatchPattern, FollowsTheDirectorySearch) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // A pattern must fit the whole name, so "x.jpg.bak" fails "*.jpg". In the last case "a.a"
    // first fits at the third character with text left over, and the star must take more until it
    // fits at the end.
    const Case cases[] = {
        {"index.htm", "*.htm*", true},
        {"INDEX.HTM", "*.htm*", true},
        {"page.html", "*.htm*", true},
        {"page.Html", "*.htm*", true},
        {"page.htmx", "*.htm*", true},
        {"page.ht", "*.htm*", false},
        {"page.xhtml", "*.htm*", false},
        {"htm", "*.htm*", false},
        {"a.b.htm", "*.htm*", true},
        {"news.asp", "*.asp", true},
        {"NEWS.ASP", "*.asp", true},
        {"news.aspx", "*.asp", false},
        {"asp", "*.asp", false},
        {".asp", "*.asp", true},
        {"x.jpg", "*.jpg", true},
        {"x.JPG", "*.jpg", true},
        {"x.jpeg", "*.jpg", false},
        {"x.jpg.bak", "*.jpg", false},
        {"x_t.gif", "*.gif", true},
        {"a.gif", "?.gif", true},
        {"ab.gif", "?.gif", false},
        {"", "*", true},
        {"", "*.gif", false},
        {"aaa.aa.a", "*a.a", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(match_pattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
    }
}

TEST(MatchingFiles, ListsOrdinaryFilesAlphabeticallyWithoutCase) {
    MemoryFileSystem fs("/site/");
    fs.add_file("/site/b.htm", "");
    fs.add_file("/site/C.HTM", "");
    fs.add_file("/site/A.HTML", "");
    fs.add_file("/site/c.txt", "");
    fs.add_dir("/site/folder.htm");
    fs.add_file("/site/sub/d.htm", "");
    // Byte order would put "C.HTM" before "b.htm". The folder is left out although its name fits,
    // and so is the file inside "sub".
    EXPECT_EQ(matching_files(fs, "*.htm*"), (std::vector<std::string>{"A.HTML", "b.htm", "C.HTM"}));
}

}  // namespace
}  // namespace lom
