/*
 * Runs whole builds of a small in-memory site and checks what the reporter received, which pages
 * were written and what state is left behind. Most tests add input files, call doit and then
 * compare messages, status and page bytes. The last two leave the build out and check the text
 * shorteners and the name taken from the current directory.
 */
#include "generator/build.h"

#include <gtest/gtest.h>

#include "generator/runstate.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using testing::crlf;
using testing::TestSite;
using Lines = std::vector<std::string>;

TEST(Build, MissingInputsWriteNothing) {
    // Each round leaves out one of the two inputs; the message names both files either way, so the
    // expected lines do not depend on the round.
    for (const char* present : {"_html.txt", "_template.txt"}) {
        TestSite site;
        site.add(present, "@FILE = a\n@TITLE = A\n");
        site.add("_singlehtml.txt", "old");
        site.reporter.status_ = "before";
        site.doit();
        EXPECT_EQ(site.reporter.messages, (Lines{"OOPS! Missing _html.txt, _template.txt",
                                                 "OOPS! Missing _html.txt, _template.txt"}))
            << present;
        // The status set beforehand survives, so a build stopped by a missing input reports no
        // count.
        EXPECT_EQ(site.reporter.status_, "before");
        EXPECT_EQ(site.file("/site/a.htm"), "<missing>");
    }
}

TEST(Build, ThreePassesAndTheCount) {
    TestSite site;
    site.add("_template.txt", "@HTMASP @ASPHTM\n<!--BODY HERE-->\n");
    site.add("_html.txt", "@ASP = asp\n@HTM = htm\n@FILE = a\n@TITLE = A\n@FILE = b\n@TITLE = B\n");
    site.doit();
    EXPECT_EQ(site.reporter.pass_labels, (Lines{"ASP", "", "HTM", ""}));
    // The count is of page entries, not of files: two entries give 2 although the pages checked
    // below lie in three output places.
    EXPECT_EQ(site.reporter.status_, "2 files written");
    EXPECT_EQ(site.file("/site/a.htm"), crlf("htm htm\n<!--BODY HERE-->\n"));
    EXPECT_EQ(site.file("/site/asp/a.asp"), crlf("asp asp\n<!--BODY HERE-->\n"));
    // The HTM pass keeps the server pages' extension word.
    EXPECT_EQ(site.file("/site/htm/b.htm"), crlf("asp asp\n<!--BODY HERE-->\n"));
    EXPECT_FALSE(site.st().pass.asp_pass || site.st().pass.htm_pass);
}

TEST(Build, NoPageEntries) {
    TestSite site;
    // A page list without entries is still a valid build, with a count of zero and no message.
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@@1 = x\n");
    site.doit();
    EXPECT_EQ(site.reporter.status_, "0 files written");
    EXPECT_TRUE(site.reporter.messages.empty());
}

TEST(Build, MessagesAreShownAgainInTheNextBuild) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt", "@FILE = a\n@TITLE = A\n!++none.htm\n");
    site.doit();
    site.doit();
    EXPECT_EQ(site.reporter.messages, (Lines{"_html.txt:3: File none.htm not found",
                                             "_html.txt:3: File none.htm not found"}));
}

TEST(Build, Displays) {
    EXPECT_EQ(shortdir(std::string(40, 'a')), std::string(40, 'a'));
    // 41 characters are one too many: the first 6, three dots and the last 30 make 39.
    EXPECT_EQ(shortdir("0123456789" + std::string(21, 'x') + "abcdefghij"),
              "012345..." + std::string(20, 'x') + "abcdefghij");
    EXPECT_EQ(shortdir(std::string(41, 'a')).size(), 39u);
    EXPECT_EQ(shortstatus(std::string(35, 'p')), std::string(35, 'p'));
    // 36 characters become the first 13, three dots and the last 20, so the result is again 36
    // long.
    EXPECT_EQ(shortstatus("0123456789abcdefghijklmnopqrstuvwxyz"),
              "0123456789abc...ghijklmnopqrstuvwxyz");
}

TEST(Build, ThisDirectoryName) {
    TestSite site;
    getthisdir(site.st());
    EXPECT_EQ(site.st().site.this_dir, "site");
    // A root directory has no last part to take as a name, so this build starts at "/" and expects
    // an empty one.
    MemoryFileSystem root("/");
    CollectingReporter reporter;
    Settings settings;
    Build build(root, reporter, settings, "/config/", testing::test_clock());
    getthisdir(build.state());
    EXPECT_EQ(build.state().site.this_dir, "");
}

}  // namespace
}  // namespace lom
