#include "base/filesystem.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace lom {
namespace {

namespace fs = std::filesystem;

TEST(MemoryFileSystem, ResolvesRelativePathsAgainstTheCurrentDirectory) {
    MemoryFileSystem mfs("/site/");
    mfs.add_file("a.txt", "x");
    mfs.add_file("/other/b.txt", "y");
    EXPECT_TRUE(mfs.is_file("/site/a.txt"));
    EXPECT_TRUE(mfs.is_file("../other/b.txt"));
    EXPECT_TRUE(mfs.is_dir("../other"));
    EXPECT_TRUE(mfs.change_dir("../other"));
    EXPECT_EQ(mfs.current_dir(), "/other/");
    EXPECT_TRUE(mfs.is_file("b.txt"));
    EXPECT_FALSE(mfs.make_dir("/none/deeper"));
    EXPECT_TRUE(mfs.make_dir("new"));
    EXPECT_EQ(mfs.write("new/c.txt", "z"), WriteResult::kWritten);
    EXPECT_EQ(mfs.write("new/c.txt", "z"), WriteResult::kUnchanged);
    EXPECT_EQ(mfs.write("missing/c.txt", "z"), WriteResult::kFailed);
    EXPECT_FALSE(mfs.rename("b.txt", "new/c.txt"));
    EXPECT_TRUE(mfs.rename("b.txt", "new/d.txt"));
    std::vector<std::string> names;
    for (const DirEntry& e : mfs.list("new")) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"c.txt", "d.txt"}));
}

class RealFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lom-fs-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
    RealFileSystem rfs_;
};

TEST_F(RealFileSystemTest, WriteReplacesAndLeavesEqualFilesUntouched) {
    const std::string p = path("page.htm");
    ASSERT_EQ(rfs_.write(p, "one\r\n"), WriteResult::kWritten);
    struct stat before {};
    ASSERT_EQ(::stat(p.c_str(), &before), 0);
    EXPECT_EQ(rfs_.write(p, "one\r\n"), WriteResult::kUnchanged);
    struct stat same {};
    ASSERT_EQ(::stat(p.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino);
    EXPECT_EQ(same.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(rfs_.write(p, "two\r\n"), WriteResult::kWritten);
    std::string got;
    ASSERT_TRUE(rfs_.read(p, got));
    EXPECT_EQ(got, "two\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(RealFileSystemTest, AFailedWriteLeavesTheOldFileWhole) {
    const std::string p = path("page.htm");
    ASSERT_EQ(rfs_.write(p, "good\r\n"), WriteResult::kWritten);
    // A file-size limit makes the write fail part way, as a full disk would (also for root).
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 16;
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    WriteResult r = rfs_.write(p, std::string(200, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(r, WriteResult::kFailed);
    std::string got;
    ASSERT_TRUE(rfs_.read(p, got));
    EXPECT_EQ(got, "good\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // A new file that cannot be written whole is not left behind half written.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    old_handler = std::signal(SIGXFSZ, SIG_IGN);
    r = rfs_.write(path("new.htm"), std::string(200, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(r, WriteResult::kFailed);
    EXPECT_FALSE(rfs_.is_file(path("new.htm")));
}

TEST_F(RealFileSystemTest, WriteIntoAMissingDirectoryFails) {
    EXPECT_EQ(rfs_.write(path("no/such/page.htm"), "x"), WriteResult::kFailed);
    EXPECT_FALSE(rfs_.is_file(path("no/such/page.htm")));
}

TEST_F(RealFileSystemTest, RenameNeverReplacesAnotherFile) {
    ASSERT_EQ(rfs_.write(path("a"), "a"), WriteResult::kWritten);
    ASSERT_EQ(rfs_.write(path("b"), "b"), WriteResult::kWritten);
    EXPECT_FALSE(rfs_.rename(path("a"), path("b")));
    std::string got;
    ASSERT_TRUE(rfs_.read(path("b"), got));
    EXPECT_EQ(got, "b");
    EXPECT_TRUE(rfs_.rename(path("a"), path("c")));
    EXPECT_FALSE(rfs_.is_file(path("a")));
}

}  // namespace
}  // namespace lom
