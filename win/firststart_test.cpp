/*
 * Runs put_first_start on real files below a scratch directory and reads back what it left on
 * disk. The fixture writes a small installed example with one subfolder; the tests then vary what
 * the user already has, from nothing to a start directory, settings or an older copy.
 */
#include "win/firststart.h"

#include <gtest/gtest.h>

#include <iterator>

#include "win/testing.h"

namespace lom::win {
namespace {

namespace fs = std::filesystem;
using wintesting::read_file;
using wintesting::write_file;

// An installed example and its settings, an empty configuration directory and documents.
class FirstStartTest : public ::testing::Test {
  protected:
    FirstStartTest() {
        write_file(installed() / "example" / "_html.txt", "@FILE = index\r\n");
        write_file(installed() / "example" / "garden" / "_html.txt", "@FILE = plants\r\n");
        write_file(installed() / "example-config" / "settings.ini", "mail.sender = a@b\r\n");
    }
    fs::path installed() const { return scratch_.site() / "installed"; }
    fs::path config() const { return scratch_.config(); }
    // Neither "documents" nor "lom" is made by the fixture, so a run has to make the folders above
    // the copy too.
    fs::path copy() const { return scratch_.site() / "documents" / "lom" / "example"; }
    FirstStart run() {
        return put_first_start(installed() / "example",
                               installed() / "example-config" / "settings.ini", config(), copy());
    }

    wintesting::Scratch scratch_;
};

TEST_F(FirstStartTest, PutsTheSettingsACopyAndAStartDirectoryNamingIt) {
    EXPECT_EQ(run(), FirstStart::kDone);
    EXPECT_EQ(read_file(config() / "settings.ini"), "mail.sender = a@b\r\n");
    // The literal is a backslash, then CR LF: the folder is named with its closing separator.
    EXPECT_EQ(read_file(config() / "lom.ini"), utf8_from_wide(copy().wstring()) + "\\\r\n");
    EXPECT_EQ(read_file(copy() / "garden" / "_html.txt"), "@FILE = plants\r\n");
    // A leftover here would mean that the example was copied but not renamed.
    EXPECT_FALSE(fs::exists(fs::path(copy()) += L".part"));
}

// Whatever the user has is left as it is, and then nothing else is put beside it.
TEST_F(FirstStartTest, NeverOverWhatTheUserHas) {
    struct Row {
        const char* name;
        const char* file;
    } const rows[] = {{"a start directory", "lom.ini"}, {"settings", "settings.ini"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one scratch directory, so each has to begin without the files of the row
        // before.
        fs::remove_all(config());
        fs::remove_all(copy());
        write_file(config() / row.file, "mine\r\n");
        EXPECT_EQ(run(), FirstStart::kUserHasOwn);
        EXPECT_EQ(read_file(config() / row.file), "mine\r\n");
        // One entry means that the user's file is still alone: neither the other file nor a
        // ".part" was put beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(config()), fs::directory_iterator()), 1);
        EXPECT_FALSE(fs::exists(copy()));
    }
    // A copy from an earlier install, with the user's work in it, is kept and named.
    fs::remove_all(config());
    write_file(copy() / "_html.txt", "my pages\r\n");
    EXPECT_EQ(run(), FirstStart::kDone);
    EXPECT_EQ(read_file(copy() / "_html.txt"), "my pages\r\n");
    // The example has this folder, so its absence shows that nothing was merged into the user's
    // copy.
    EXPECT_FALSE(fs::exists(copy() / "garden"));
    EXPECT_EQ(read_file(config() / "lom.ini"), utf8_from_wide(copy().wstring()) + "\\\r\n");
}

}  // namespace
}  // namespace lom::win
