/*
 * Checks the in-memory and the disk file system against the contract of their common base, and
 * with them the two free functions for directories and temporary names. The memory tests build a
 * small tree and look only at what the calls return. The disk tests work in a directory of their
 * own, reached by absolute paths through a shared object or by bare names through objects rooted
 * there. Failures are brought about for real, by file-size limits, killed child processes and
 * hooks in the middle of a write, and the directory is then looked over for anything left behind.
 */
#include "base/filesystem.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#endif
#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "base/paths.h"

namespace lom {
namespace {

namespace fs = std::filesystem;

TEST(MemoryFileSystem, ResolvesRelativePathsAgainstTheCurrentDirectory) {
    MemoryFileSystem mfs("/site/");
    mfs.add_file("a.txt", "x");
    mfs.add_file("/other/b.txt", "y");
    EXPECT_TRUE(mfs.is_file("/site/a.txt"));
    // With /site/ current, "../other/b.txt" becomes /other/b.txt. The directory /other was never
    // added by name: add_file made it as the parent of b.txt, which is also why the change_dir
    // below succeeds.
    EXPECT_TRUE(mfs.is_file("../other/b.txt"));
    EXPECT_TRUE(mfs.is_dir("../other"));
    EXPECT_TRUE(mfs.change_dir("../other"));
    EXPECT_EQ(mfs.current_dir(), "/other/");
    EXPECT_TRUE(mfs.is_file("b.txt"));
    // make_dir makes one level only, and /none is not there to hold "deeper".
    EXPECT_FALSE(mfs.make_dir("/none/deeper"));
    EXPECT_TRUE(mfs.make_dir("new"));
    EXPECT_EQ(mfs.write("new/c.txt", "z"), WriteResult::kWritten);
    EXPECT_EQ(mfs.write("new/c.txt", "z"), WriteResult::kUnchanged);
    // A write makes no directories: without its parent it fails, where new/c.txt above went in
    // because make_dir came first.
    EXPECT_EQ(mfs.write("missing/c.txt", "z"), WriteResult::kFailed);
    // The refused rename must leave b.txt where it was, or the rename after it would have nothing
    // to move.
    EXPECT_FALSE(mfs.rename("b.txt", "new/c.txt"));
    EXPECT_TRUE(mfs.rename("b.txt", "new/d.txt"));
    std::vector<std::string> names;
    for (const DirEntry& e : mfs.list("new")) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"c.txt", "d.txt"}));
}

TEST(MemoryFileSystem, ReadSaysWhyAFileCannotBeRead) {
    MemoryFileSystem mfs("/site/");
    mfs.add_file("page.htm", "x");
    mfs.add_file("locked.htm", "secret");
    mfs.add_dir("pics");
    mfs.deny_reads_of("locked.htm");
    struct Case {
        const char* path;
        bool exists;
        const char* reason;
    } cases[] = {
        {"missing.htm", false, "No such file or directory"},
        {"pics", true, "Is a directory"},
        {"locked.htm", true, "Permission denied"},
    };
    // `out` starts as "stale", so a failed read that left the caller's old bytes in place would
    // show. The reason is compared word for word with the system's texts, to keep the memory
    // version in step with the disk.
    for (const Case& c : cases) {
        std::string out = "stale";
        std::string reason;
        EXPECT_FALSE(mfs.read(c.path, out, &reason)) << c.path;
        EXPECT_EQ(out, "") << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        EXPECT_EQ(mfs.exists(c.path), c.exists) << c.path;
    }
    std::string out;
    EXPECT_TRUE(mfs.read("page.htm", out));
    EXPECT_EQ(out, "x");
    // Bytes that cannot be read cannot be found equal either.
    EXPECT_EQ(mfs.write("locked.htm", "secret"), WriteResult::kWritten);
}

TEST(MemoryFileSystem, AnInterruptedWriteLeavesTheOldFileAndATemporaryOne) {
    MemoryFileSystem mfs("/site/");
    mfs.add_file("page.htm", "old");
    mfs.interrupt_writes_to("page.htm");
    // This target has no old file, so the interrupted write must leave nothing under its name,
    // while page.htm keeps "old".
    mfs.interrupt_writes_to("new.htm");
    EXPECT_EQ(mfs.write("page.htm", "new bytes"), WriteResult::kFailed);
    EXPECT_EQ(mfs.write("new.htm", "more"), WriteResult::kFailed);
    std::string out;
    ASSERT_TRUE(mfs.read("page.htm", out));
    EXPECT_EQ(out, "old");
    EXPECT_FALSE(mfs.exists("new.htm"));
    std::vector<std::string> temporaries;
    for (const DirEntry& e : mfs.list("")) {
        if (is_temporary_name(e.name)) temporaries.push_back(e.name);
    }
    // One counter numbers the temporaries of the whole file system, not of each target, so the
    // second write gets 000002 although it goes to another file.
    EXPECT_EQ(temporaries, (std::vector<std::string>{".lomtmp-000001", ".lomtmp-000002"}));
    ASSERT_TRUE(mfs.read(".lomtmp-000001", out));
    // Half of the nine bytes of "new bytes", rounded down, is four: "new " with its blank.
    EXPECT_EQ(out, "new ");
}

// The directory is taken with or without a final "/", and one that is already there counts as
// made. In the last case the level that stops the work is page.htm, a file, so that path is named
// and not the whole argument.
TEST(MakeDirs, MakesEveryMissingLevelAndNamesTheOneThatCannotBe) {
    struct Case {
        const char* dir;
        bool made;
        const char* failed;
    } cases[] = {
        {"/home/u/.config/lom/", true, ""},
        {"/home/u/.config/lom", true, ""},
        {"/site/", true, ""},
        {"/site/page.htm/deeper/", false, "/site/page.htm"},
    };
    for (const Case& c : cases) {
        // A new tree for each case, so that the levels made for the first are missing again for
        // the second.
        MemoryFileSystem mfs("/site/");
        mfs.add_file("/site/page.htm", "x");
        std::string failed;
        EXPECT_EQ(make_dirs(mfs, c.dir, &failed), c.made) << c.dir;
        EXPECT_EQ(failed, c.failed) << c.dir;
        if (c.made) {
            EXPECT_TRUE(mfs.is_dir(c.dir)) << c.dir;
        }
    }
}

// A name passes in two shapes: ".lomtmp-" and exactly six letters or digits, or some name followed
// by ".lomtmp" and six more. So five or seven characters fail, as does a dot among the six, and
// ".lomtmpzWgwpi" fails because no name stands before it.
TEST(IsTemporaryName, KnowsTheTemporariesOfWriteAndNothingElse) {
    struct Case {
        const char* name;
        bool temporary;
    } cases[] = {
        {".lomtmp-AbC123", true},
        {".lomtmp-000001", true},
        {"p102.htm.lomtmpzWgwpi", true},  // as older versions named them
        {".lomtmp-AbC12", false},
        {".lomtmp-AbC1234", false},
        {".lomtmp-AbC.12", false},
        {"lomtmp-AbC123", false},
        {".lomtmpzWgwpi", false},
        {"page.lomtmp.htm", false},
        {"p102.htm", false},
        {".htaccess", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_temporary_name(c.name), c.temporary) << c.name;
}

// Gives each test an empty directory on the disk. `rfs_` has the process's current directory as
// its root, not `dir_`, so tests must hand it the absolute paths that `path` makes.
class RealFileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. Tests within one
        // process get the same name, so whatever is there is removed first.
        dir_ = fs::temp_directory_path() / ("lom-fs-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // A test may have taken rights away from the directory; without the owner's rights its
        // entries could not be removed.
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            out.push_back(e.path().filename().string());
        }
        // A directory iterator gives entries in no fixed order; sorted, they can be compared with
        // a written list.
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir_;
    RealFileSystem rfs_;
};

// What these check through POSIX calls is checked on Windows by windows_test.cpp.
#ifndef _WIN32
TEST_F(RealFileSystemTest, WriteReplacesAndLeavesEqualFilesUntouched) {
    const std::string p = path("page.htm");
    ASSERT_EQ(rfs_.write(p, "one\r\n"), WriteResult::kWritten);
    struct stat before {};
    ASSERT_EQ(::stat(p.c_str(), &before), 0);
    EXPECT_EQ(rfs_.write(p, "one\r\n"), WriteResult::kUnchanged);
    struct stat same {};
    ASSERT_EQ(::stat(p.c_str(), &same), 0);
    // A replaced file would be a new one moved over the name, with another inode number. The same
    // number and time show that the equal bytes led to no write at all.
    EXPECT_EQ(same.st_ino, before.st_ino);
    EXPECT_EQ(same.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(rfs_.write(p, "two\r\n"), WriteResult::kWritten);
    std::string got;
    ASSERT_TRUE(rfs_.read(p, got));
    EXPECT_EQ(got, "two\r\n");
    // A single entry means that the temporary file of the second write is gone too.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(RealFileSystemTest, AFailedWriteLeavesTheOldFileWhole) {
    const std::string p = path("page.htm");
    ASSERT_EQ(rfs_.write(p, "good\r\n"), WriteResult::kWritten);
    // A file-size limit makes the write fail part way, as a full disk would (also for root).
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit is lowered, since a process may raise that again up to its hard limit.
    // Sixteen bytes lie between the 6 of the old file and the 200 to be written.
    small.rlim_cur = 16;
    // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it leaves
    // the system call to fail with an error that the write can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, including a log the test output may go to, so the
    // result is kept and checked only after the limit and the handler are put back.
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

TEST_F(RealFileSystemTest, AWriteKilledPartWayLeavesNoHalfFile) {
    struct Case {
        const char* what;
        const char* old;  // nullptr: the file is new
    } cases[] = {{"new file", nullptr}, {"replaced file", "old\r\n"}};
    for (const Case& c : cases) {
        const std::string p = path("page.htm");
        fs::remove(p);
        if (c.old != nullptr) {
            ASSERT_EQ(rfs_.write(p, c.old), WriteResult::kWritten);
        }
        // The write runs in a child, so that it can die part way while the parent lives on to look
        // at the directory.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // Every way out of the child is _exit: a return would run the rest of the test and
        // TearDown a second time, and remove the directory under the parent.
        if (child == 0) {
            // Past the file-size limit the process dies in the middle of writing, as a killed
            // build does.
            struct rlimit small = {4096, 4096};
            // Status 3 says that the process died at the limit; a write that came back would end
            // in status 0. The parent asks for 3, so a case in which nothing was interrupted
            // cannot pass. _exit may be called from a signal handler, which exit may not.
            std::signal(SIGXFSZ, [](int) { ::_exit(3); });
            ::setrlimit(RLIMIT_FSIZE, &small);
            rfs_.write(p, std::string(100000, 'x'));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << c.what;
        if (c.old == nullptr) {
            EXPECT_FALSE(fs::exists(p)) << c.what;
        } else {
            std::string got;
            ASSERT_TRUE(rfs_.read(p, got)) << c.what;
            EXPECT_EQ(got, c.old) << c.what;
        }
        // What is left is named so that no pattern of the program takes it for a page.
        for (const std::string& name : names()) {
            if (name == "page.htm") continue;
            EXPECT_TRUE(is_temporary_name(name)) << c.what << ": " << name;
            // The last dot is also the first character, so the name has no extension that a
            // pattern such as *.htm could match.
            EXPECT_EQ(name.rfind('.'), 0u) << c.what << ": " << name;
            // Removed so that the next case sees only what its own write leaves.
            fs::remove(dir_ / name);
        }
    }
}

// A temporary file goes only when no write holds it: one that another build is writing stays,
// and so does its write; what a killed write or an older run left goes.
TEST_F(RealFileSystemTest, OnlyTemporariesNoWriteHoldsAreRemoved) {
    const std::string p = path("page.htm");
    ASSERT_EQ(rfs_.write(p, "old\r\n"), WriteResult::kWritten);
    // Stands for another build. It lives in the same process as `rfs_`, so the hold on a temporary
    // file must also be seen between two objects of one process.
    RealFileSystem other;
    // Starts as true, so that the check below also fails when the hook is never called.
    bool removed = true;
    RealFileSystem::Seams seams;
    // Runs inside the write, after the temporary file is made and held and before it has its
    // bytes: the moment at which removing it would spoil the write.
    seams.temporary_made = [&](const std::string& tmp) { removed = other.remove_stale(tmp); };
    rfs_.set_seams(seams);
    EXPECT_EQ(rfs_.write(p, "new\r\n"), WriteResult::kWritten);
    EXPECT_FALSE(removed);
    std::string got;
    ASSERT_TRUE(rfs_.read(p, got));
    EXPECT_EQ(got, "new\r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"page.htm"}));

    // A write killed in the middle: its process is gone, and its lock with it.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RealFileSystem::Seams dying;
        dying.temporary_made = [](const std::string&) { ::_exit(3); };
        // Changes only the child's copy of `rfs_`; the parent's keeps the hook set above.
        rfs_.set_seams(dying);
        rfs_.write(p, "never\r\n");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    std::ofstream(path(".lomtmp-Old123"), std::ios::binary) << "half";
    std::vector<std::string> left = names();
    // The three are page.htm, the temporary of the killed child and .lomtmp-Old123, which no write
    // ever held.
    ASSERT_EQ(left.size(), 3u);
    for (const std::string& name : left) {
        if (name == "page.htm") continue;
        EXPECT_TRUE(other.remove_stale(path(name.c_str()))) << name;
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"page.htm"}));
    // The result says that the file is gone, not that this call removed it, so a name that is not
    // there gives true.
    EXPECT_TRUE(other.remove_stale(path(".lomtmp-gone00")));
}

// Where the kernel will not link an unnamed file by its descriptor, it is linked through
// /proc: a new file is still written whole, and a name that is taken is still compared.
TEST_F(RealFileSystemTest, NewFilesAreLinkedThroughProcWhereTheDirectLinkIsRefused) {
    RealFileSystem::Seams seams;
    seams.refuse_descriptor_links = true;
    int temporaries = 0;
    seams.temporary_made = [&](const std::string&) { ++temporaries; };
    rfs_.set_seams(seams);
    struct Case {
        const char* name;
        const char* there;  // nullptr: nothing of that name
        WriteResult want;
    } cases[] = {
        {"one.htm", nullptr, WriteResult::kWritten},
        {"two.htm", nullptr, WriteResult::kWritten},
        {"three.htm", "page\r\n", WriteResult::kUnchanged},
        {"four.htm", "old\r\n", WriteResult::kWritten},
    };
    // One object serves all the cases, so two.htm is written after the refusal was already met
    // with one.htm, and both the first and a later new file are covered.
    for (const Case& c : cases) {
        if (c.there != nullptr) std::ofstream(path(c.name), std::ios::binary) << c.there;
        EXPECT_EQ(rfs_.write_new(path(c.name), "page\r\n", nullptr), c.want) << c.name;
        std::string got;
        ASSERT_TRUE(rfs_.read(path(c.name), got)) << c.name;
        EXPECT_EQ(got, "page\r\n") << c.name;
    }
    // Only the file that was replaced went through a temporary name.
    EXPECT_EQ(temporaries, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"four.htm", "one.htm", "three.htm", "two.htm"}));
}

TEST_F(RealFileSystemTest, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode) {
    const std::string p = path("page.htm");
    // The umask takes its bits from 0666: without those of 027 that leaves 0640. It belongs to the
    // whole process, so it is put back before anything is checked.
    mode_t old_mask = ::umask(027);
    WriteResult r = rfs_.write(p, "one");
    ::umask(old_mask);
    ASSERT_EQ(r, WriteResult::kWritten);
    EXPECT_EQ(fs::status(p).permissions(), fs::perms(0640));
    // 0604 is neither the 0640 from above nor the 0644 that the common umask 022 would leave, so
    // finding it after the write means that it came from the old file.
    fs::permissions(p, fs::perms(0604));
    ASSERT_EQ(rfs_.write(p, "two"), WriteResult::kWritten);
    EXPECT_EQ(fs::status(p).permissions(), fs::perms(0604));
}

// A file the listing did not show may be there all the same: made since, or a name of another
// case. It is then compared and replaced as by write, never overwritten unseen.
TEST_F(RealFileSystemTest, WriteOfANewFileFindsOneThatIsThereAllTheSame) {
    struct Case {
        const char* what;
        const char* there;  // nullptr: nothing of that name
        WriteResult want;
    } cases[] = {
        {"nothing there", nullptr, WriteResult::kWritten},
        {"the same bytes there", "page\r\n", WriteResult::kUnchanged},
        {"other bytes there", "old\r\n", WriteResult::kWritten},
    };
    for (const Case& c : cases) {
        const std::string p = path("page.htm");
        fs::remove(p);
        struct stat before {};
        if (c.there != nullptr) {
            std::ofstream(p, std::ios::binary) << c.there;
            fs::permissions(p, fs::perms(0604));
            ASSERT_EQ(::stat(p.c_str(), &before), 0);
        }
        // Called as though a listing had not shown the name, which is untrue in the second and
        // third case. The call itself must notice that and compare the bytes.
        EXPECT_EQ(rfs_.write_new(p, "page\r\n", nullptr), c.want) << c.what;
        std::string got;
        ASSERT_TRUE(rfs_.read(p, got)) << c.what;
        EXPECT_EQ(got, "page\r\n") << c.what;
        EXPECT_EQ(names(), (std::vector<std::string>{"page.htm"})) << c.what;
        if (c.there == nullptr) continue;
        struct stat after {};
        ASSERT_EQ(::stat(p.c_str(), &after), 0);
        // The mask drops the bits for the kind of file and keeps the permissions. They must be
        // 0604 in both cases: an equal file is not touched, and a replaced one hands its mode on.
        EXPECT_EQ(after.st_mode & 07777, 0604u) << c.what;
        if (c.want == WriteResult::kUnchanged) {
            EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.what;
        }
    }
    // A name of another case is another file on this disk; it stays as it was.
    std::ofstream(path("Other.htm"), std::ios::binary) << "mine";
    EXPECT_EQ(rfs_.write_new(path("other.htm"), "page", nullptr), WriteResult::kWritten);
    std::string got;
    ASSERT_TRUE(rfs_.read(path("Other.htm"), got));
    EXPECT_EQ(got, "mine");
}

// Reading a FIFO that nobody writes would wait forever: the alarm ends such a test.
class SpecialFilesTest : public RealFileSystemTest {
  protected:
    void SetUp() override {
        RealFileSystemTest::SetUp();
        ::alarm(20);
        // Nothing ever opens the other end, so a plain blocking open for reading would not come
        // back.
        ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0666), 0);
        sock_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(sock_, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string name = path("socket");
        // sun_path is an array of fixed size that must also hold the closing zero, hence "less
        // than". With a long temporary directory the test stops here, before the memcpy could run
        // past the end.
        ASSERT_LT(name.size(), sizeof addr.sun_path);
        std::memcpy(addr.sun_path, name.c_str(), name.size() + 1);
        // Binding is what makes the entry in the directory. It outlives the descriptor and goes
        // with the directory in TearDown.
        ASSERT_EQ(::bind(sock_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(rfs_.write(path("file"), "x"), WriteResult::kWritten);
        fs::create_directory(dir_ / "dir");
    }
    // The alarm is called off so that it cannot strike a later test; the directory goes last,
    // through the base class.
    void TearDown() override {
        ::close(sock_);
        ::alarm(0);
        RealFileSystemTest::TearDown();
    }
    int sock_ = -1;
};

TEST_F(SpecialFilesTest, ReadSaysWhyAFileCannotBeRead) {
    struct Case {
        std::string path;
        bool exists;
        const char* reason;
    } cases[] = {
        {path("missing"), false, "No such file or directory"},
        {path("no/such/file"), false, "No such file or directory"},
        {path("file/below"), false, "Not a directory"},
        {path("dir"), true, "Is a directory"},
        {path("fifo"), true, "Not a regular file"},
        {path("socket"), true, "Not a regular file"},
        {"/dev/null", true, "Not a regular file"},
        {"", false, "No such file or directory"},
    };
    // A path that goes through a regular file has its own reason, "Not a directory", yet counts as
    // not existing, like a missing one. The empty path names no file here, although `list` takes
    // it for the current directory.
    for (const Case& c : cases) {
        std::string out = "stale";
        std::string reason;
        EXPECT_FALSE(rfs_.read(c.path, out, &reason)) << c.path;
        EXPECT_EQ(out, "") << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        EXPECT_EQ(rfs_.exists(c.path), c.exists) << c.path;
        EXPECT_FALSE(rfs_.is_file(c.path)) << c.path;
    }
}

TEST_F(SpecialFilesTest, OnlyRegularFilesAreWrittenOrAppendedTo) {
    for (const char* name : {"fifo", "socket", "dir"}) {
        // symlink_status looks at the entry itself without opening it, so it does not wait on the
        // FIFO.
        const fs::file_type type = fs::symlink_status(dir_ / name).type();
        EXPECT_EQ(rfs_.write(path(name), "x"), WriteResult::kFailed) << name;
        // Writing no bytes must be refused as well: the kind of the entry decides, not whether
        // there is anything to put in.
        EXPECT_EQ(rfs_.write(path(name), ""), WriteResult::kFailed) << name;
        EXPECT_FALSE(rfs_.append(path(name), "x")) << name;
        // Moving a finished temporary file over the name would turn the FIFO or socket into a
        // regular file; the unchanged type shows that this did not happen.
        EXPECT_EQ(fs::symlink_status(dir_ / name).type(), type) << name;
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"dir", "fifo", "file", "socket"}));
}

// The child's result comes back as text on its error output, which EXPECT_EXIT matches against the
// whole pattern. If the change of user fails, the child leaves with status 2 and the test fails
// instead of passing as root.
TEST_F(RealFileSystemTest, AFileWithoutReadPermissionIsThereButUnreadable) {
    const std::string p = path("locked.htm");
    ASSERT_EQ(rfs_.write(p, "secret"), WriteResult::kWritten);
    fs::permissions(p, fs::perms::none);
    // Root reads everything, so the check runs as nobody in a child process.
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
            std::string out;
            std::string reason;
            const bool read = rfs_.read(p, out, &reason);
            std::fprintf(stderr, "read %d, exists %d: %s", read, rfs_.exists(p), reason.c_str());
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "^read 0, exists 1: Permission denied$");
}

#endif

TEST_F(RealFileSystemTest, WriteIntoAMissingDirectoryFails) {
    EXPECT_EQ(rfs_.write(path("no/such/page.htm"), "x"), WriteResult::kFailed);
    EXPECT_FALSE(rfs_.is_file(path("no/such/page.htm")));
}

TEST_F(RealFileSystemTest, RenameNeverReplacesAnotherFile) {
    ASSERT_EQ(rfs_.write(path("a"), "a"), WriteResult::kWritten);
    ASSERT_EQ(rfs_.write(path("b"), "b"), WriteResult::kWritten);
    // The plain POSIX rename would silently replace "b", so refusing takes more than passing the
    // call on.
    EXPECT_FALSE(rfs_.rename(path("a"), path("b")));
    std::string got;
    ASSERT_TRUE(rfs_.read(path("b"), got));
    EXPECT_EQ(got, "b");
    EXPECT_TRUE(rfs_.rename(path("a"), path("c")));
    EXPECT_FALSE(rfs_.is_file(path("a")));
}

TEST_F(RealFileSystemTest, APrefixReadTakesNoMoreThanAskedFor) {
    RealFileSystem disk(dir_.string());
    std::ofstream(dir_ / "big.jpg", std::ios::binary) << std::string(100000, 'j');
    std::ofstream(dir_ / "small.gif", std::ios::binary) << "GIF89a";
    std::string out;
    ASSERT_TRUE(disk.read_prefix("big.jpg", 65536, out));
    EXPECT_EQ(out, std::string(65536, 'j'));
    ASSERT_TRUE(disk.read_prefix("small.gif", 65536, out));
    EXPECT_EQ(out, "GIF89a");
    EXPECT_FALSE(disk.read_prefix("none.gif", 10, out));
    // `out` still held "GIF89a" from the read before, so a failed prefix read must empty it.
    EXPECT_TRUE(out.empty());
}

#ifndef _WIN32
// Windows reads nothing ahead.
TEST_F(RealFileSystemTest, AFileReadAheadIsReadAgainWhenItHasChangedSince) {
    // What the reading thread makes of the bytes comes with them, and only with them.
    const Prepare prepare = [](std::string_view bytes) {
        return Prepared("made of " + std::string(bytes));
    };
    // What becomes of the file between the read ahead and the read.
    const auto rewrite_in_place = [](const std::string& p) {
        // "NEW" is as long as "old", and opening for input and output neither empties nor replaces
        // the file. Size and inode number stay the same, so only the file's times can tell of the
        // change.
        std::fstream(p, std::ios::in | std::ios::out | std::ios::binary) << "NEW";
        // A time of its own, so that the change shows also within one tick of the clock.
        const timespec times[2] = {{1, 0}, {1, 0}};
        ::utimensat(AT_FDCWD, p.c_str(), times, 0);
    };
    // The new file is made beside the old one and moved over it, so the path then leads to another
    // inode.
    const auto replace = [this](const std::string& p) {
        std::ofstream(path("new.txt"), std::ios::binary) << "new bytes";
        fs::rename(path("new.txt"), p);
    };
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
        bool readable;
        const char* want;
    } cases[] = {
        {"left alone", [](const std::string&) {}, true, "old"},
        {"written to in place", rewrite_in_place, true, "NEW"},
        {"replaced", replace, true, "new bytes"},
        {"made longer", [](const std::string& p) { std::ofstream(p, std::ios::app) << "er"; }, true,
         "older"},
        {"removed", [](const std::string& p) { fs::remove(p); }, false, ""},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that nothing read ahead for an earlier one can be taken
        // here.
        RealFileSystem disk(dir_.string());
        const std::string p = path("_html.txt");
        std::ofstream(p, std::ios::binary | std::ios::trunc) << "old";
        // The missing file goes along to show that it does not disturb the other; the last check
        // of the loop finds that it still cannot be read. The wait that follows makes sure the old
        // bytes were taken before the change, as otherwise the thread might read the new ones and
        // the case would test nothing.
        disk.read_ahead({{"_html.txt", prepare}, {"missing.txt", prepare}});
        while (disk.reading_ahead()) std::this_thread::yield();
        c.change(p);
        std::string got;
        Prepared made;
        EXPECT_EQ(disk.read_prepared("_html.txt", got, made, nullptr), c.readable) << c.what;
        EXPECT_EQ(got, c.want) << c.what;
        const bool ahead = std::string_view(c.what) == "left alone";
        // The prepared value must come exactly when the bytes read ahead were used. In the other
        // cases the file was read again or is gone, and a value made from "old" would not fit the
        // bytes in `got`.
        ASSERT_EQ(made.has_value(), ahead) << c.what;
        if (ahead) {
            EXPECT_EQ(std::any_cast<std::string>(made), "made of old");
        }
        // Taken once: a second read reads the file itself.
        if (c.readable) {
            ASSERT_TRUE(disk.read_prepared("_html.txt", got, made, nullptr));
            EXPECT_EQ(got, c.want) << c.what;
            EXPECT_FALSE(made.has_value()) << c.what;
        }
        EXPECT_FALSE(disk.read("missing.txt", got)) << c.what;
    }
}
#endif

TEST_F(RealFileSystemTest, APathWithANulNamesNothing) {
    RealFileSystem disk(dir_.string());
    fs::create_directories(dir_ / "sub");
    std::ofstream(dir_ / "evil.php") << "old";
    // The lengths are given because a string made from a plain literal ends at its first zero
    // byte. System calls stop there too: unchecked, the first path would reach evil.php and the
    // second the directory "sub".
    for (const std::string& path :
         {std::string("evil.php\0.htm", 13), std::string("sub\0/../x.htm", 13)}) {
        std::string out, why;
        EXPECT_EQ(disk.write(path, "new", &why), WriteResult::kFailed);
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(disk.is_file(path));
        EXPECT_FALSE(disk.exists(path));
        EXPECT_FALSE(disk.read(path, out));
        EXPECT_FALSE(disk.append(path, "x"));
        EXPECT_FALSE(disk.change_dir(path));
        EXPECT_FALSE(disk.remove(path));
    }
    // Read without the class under test: "old" shows that the write, append and remove above did
    // not reach the file named by the part before the zero.
    std::ifstream in(dir_ / "evil.php");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_FALSE(fs::exists(dir_ / "sub" / "x.htm"));
}

TEST_F(RealFileSystemTest, TwoRootsWorkSideBySide) {
    fs::create_directories(dir_ / "a" / "sub");
    fs::create_directories(dir_ / "b");
    std::ofstream(dir_ / "a" / "page.htm") << "in a";
    std::ofstream(dir_ / "b" / "page.htm") << "in b";
    std::ofstream(dir_ / "a" / "sub" / "deep.htm") << "deep";
    // Kept for the last check: none of the calls between, change_dir included, may move the
    // process itself.
    const fs::path cwd = fs::current_path();
    RealFileSystem a((dir_ / "a").string());
    RealFileSystem b((dir_ / "b").string());
    // A root is held with its links resolved, and the temporary directory may itself lie behind a
    // link, so the expected text is made canonical too.
    const std::string root_a = fs::canonical(dir_ / "a").string() + kSep;
    EXPECT_EQ(a.current_dir(), root_a);
    EXPECT_EQ(b.current_dir(), fs::canonical(dir_ / "b").string() + kSep);
    std::string got;
    ASSERT_TRUE(a.read("page.htm", got));
    EXPECT_EQ(got, "in a");
    ASSERT_TRUE(b.read("page.htm", got));
    EXPECT_EQ(got, "in b");
    EXPECT_EQ(a.write("new.htm", "new a"), WriteResult::kWritten);
    EXPECT_TRUE(a.append("new.htm", "!"));
    EXPECT_TRUE(b.make_dir("made"));
    EXPECT_TRUE(b.rename("page.htm", "made/moved.htm"));
    EXPECT_TRUE(a.is_file("new.htm"));
    EXPECT_FALSE(b.is_file("new.htm"));
    ASSERT_TRUE(rfs_.read(path("a/new.htm"), got));
    EXPECT_EQ(got, "new a!");
    EXPECT_TRUE(fs::is_regular_file(dir_ / "b" / "made" / "moved.htm"));
    std::vector<std::string> listed;
    for (const DirEntry& e : a.list("")) listed.push_back(e.name + (e.is_dir ? "/" : ""));
    EXPECT_EQ(listed, (std::vector<std::string>{"new.htm", "page.htm", "sub/"}));

    EXPECT_TRUE(a.change_dir("sub"));
    EXPECT_EQ(a.current_dir(), root_a + "sub" + kSep);
    EXPECT_TRUE(a.is_file("deep.htm"));
    EXPECT_FALSE(a.change_dir("missing"));
    EXPECT_FALSE(a.change_dir("deep.htm"));
    // Here the empty path is refused, while list("") above shows the current directory.
    EXPECT_FALSE(a.change_dir(""));
    // The three failed changes must leave the root as it was, or later relative paths would lead
    // elsewhere.
    EXPECT_EQ(a.current_dir(), root_a + "sub" + kSep);
    EXPECT_TRUE(a.change_dir(".."));
    EXPECT_EQ(a.current_dir(), root_a);
    EXPECT_TRUE(a.remove("new.htm"));
    EXPECT_TRUE(b.is_dir("made"));
    EXPECT_EQ(fs::current_path(), cwd);
}

#ifndef _WIN32
TEST_F(RealFileSystemTest, ARootIsTakenAsTheProcessDirectoryWouldBe) {
    fs::create_directories(dir_ / "site");
    fs::create_directory_symlink(dir_ / "site", dir_ / "link");
    const std::string site = fs::canonical(dir_ / "site").string() + "/";
    const fs::path cwd = fs::current_path();
    // The process's directory is moved only while the objects are made and put back before the
    // checks. They pass only if each root was fixed in full when its object was made.
    fs::current_path(dir_);
    RealFileSystem here;
    RealFileSystem empty("");
    RealFileSystem relative("site");
    RealFileSystem linked("link");
    RealFileSystem missing("none");
    fs::current_path(cwd);
    EXPECT_EQ(here.current_dir(), fs::canonical(dir_).string() + "/");
    EXPECT_EQ(empty.current_dir(), here.current_dir());
    EXPECT_EQ(relative.current_dir(), site);
    // Links resolved, as a chdir and a look at the current directory gave.
    EXPECT_EQ(linked.current_dir(), site);
    EXPECT_TRUE(relative.is_dir("."));
    EXPECT_FALSE(missing.is_dir("."));
    EXPECT_EQ(missing.write("x.htm", "x"), WriteResult::kFailed);
    // A root that is no directory is still made absolute and given its closing "/", but is kept
    // and not replaced by the current directory, where the write above would have succeeded.
    EXPECT_EQ(missing.current_dir(), here.current_dir() + "none/");
}
#endif

}  // namespace
}  // namespace lom
