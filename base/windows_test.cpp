// What differs on Windows by design: names made wide, "\" and drive paths, the replace of a
// file, a file held by another program, the case-insensitive disk, %APPDATA%, CreateProcessW.
// clang-format off: the other Windows headers need <windows.h> before them.
#include <windows.h>
// clang-format on

#include <gtest/gtest.h>
#include <shellapi.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/paths.h"
#include "base/process.h"

namespace lom {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WindowsFileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("lom-win-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        root_ = utf8_from_wide(fs::canonical(dir_).wstring()) + "\\";
        rfs_ = RealFileSystem(root_);
    }
    void TearDown() override {
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            ::SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        // A started program holds its directory until it has ended.
        std::error_code ec;
        for (int i = 0; i < 100 && (fs::remove_all(dir_, ec), ec); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const DirEntry& e : rfs_.list("")) out.push_back(e.name);
        return out;
    }
    fs::path dir_;
    std::string root_;
    RealFileSystem rfs_;
};

TEST(SystemErrorText, IsTheSystemsSentenceWithoutItsEndOrTheNumber) {
    const std::string known = system_error_text(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(known.empty());
    EXPECT_NE(known.rfind("error ", 0), 0u) << known;
    EXPECT_TRUE(known.back() != '.' && known.back() != '\n' && known.back() != '\r') << known;
    EXPECT_EQ(system_error_text(0x2B0FFFFF), "error 722468863");
}

TEST_F(WindowsFileSystemTest, AUtf8AndAWindows1252NameReachTheSameFile) {
    ASSERT_EQ(rfs_.write("caf\xC3\xA9.htm", "utf-8 name"), WriteResult::kWritten);
    // The name on the disk is the characters, not the bytes in some ANSI code page.
    EXPECT_EQ(slurp(dir_ / L"caf\u00E9.htm"), "utf-8 name");
    std::string got;
    ASSERT_TRUE(rfs_.read("caf\xE9.htm", got));
    EXPECT_EQ(got, "utf-8 name");
    EXPECT_EQ(rfs_.write("caf\xE9.htm", "utf-8 name"), WriteResult::kUnchanged);
    // A Windows-1252 name below a directory whose name came from the system as UTF-8.
    ASSERT_TRUE(rfs_.make_dir("Jos\xC3\xA9"));
    ASSERT_TRUE(rfs_.change_dir("Jos\xC3\xA9"));
    EXPECT_EQ(rfs_.current_dir(), root_ + "Jos\xC3\xA9\\");
    ASSERT_EQ(rfs_.write(rfs_.current_dir() + "\x80uro.txt", "e"), WriteResult::kWritten);
    EXPECT_TRUE(fs::is_regular_file(dir_ / L"Jos\u00E9" / L"\u20ACuro.txt"));
    EXPECT_TRUE(rfs_.change_dir(".."));
    // Listed names come back as UTF-8.
    EXPECT_EQ(names(), (std::vector<std::string>{"Jos\xC3\xA9", "caf\xC3\xA9.htm"}));
}

// A page list in Windows-1252 names a folder, and the page below it comes from a UTF-8 include
// file: each part of the path is its own characters on the disk.
TEST_F(WindowsFileSystemTest, AUtf8NameBelowAWindows1252DirectoryReachesItsFile) {
    ASSERT_TRUE(rfs_.make_dir("caf\xE9"));
    ASSERT_EQ(rfs_.write("caf\xE9\\Jos\xC3\xA9.htm", "page"), WriteResult::kWritten);
    EXPECT_EQ(slurp(dir_ / L"caf\u00E9" / L"Jos\u00E9.htm"), "page");
    ASSERT_TRUE(rfs_.make_dir("caf\xE9/\x80"));
    ASSERT_EQ(rfs_.write(root_ + "caf\xC3\xA9\\\x80\\\xE2\x82\xAC.txt", "euro"),
              WriteResult::kWritten);
    EXPECT_EQ(slurp(dir_ / L"caf\u00E9" / L"\u20AC" / L"\u20AC.txt"), "euro");
    std::string got;
    ASSERT_TRUE(rfs_.read("caf\xC3\xA9/\xE2\x82\xAC/\x80.txt", got));
    EXPECT_EQ(got, "euro");
}

TEST_F(WindowsFileSystemTest, BothSeparatorsAndDrivePathsNameRealFiles) {
    fs::create_directories(dir_ / "sub" / "deep");
    std::ofstream(dir_ / "sub" / "deep" / "x.txt") << "x";
    std::string got;
    for (const std::string& p : {std::string("sub/deep/x.txt"), std::string("sub\\deep\\x.txt"),
                                 std::string("sub\\deep/../deep/x.txt"), root_ + "sub\\deep\\x.txt",
                                 root_ + "sub/deep/x.txt"}) {
        EXPECT_TRUE(rfs_.is_file(p)) << p;
        EXPECT_TRUE(rfs_.read(p, got)) << p;
        EXPECT_EQ(got, "x") << p;
    }
    ASSERT_EQ(root_[1], ':');
    // "\x" is on the root's drive.
    EXPECT_TRUE(rfs_.is_file(root_.substr(2) + "sub\\deep\\x.txt"));
    // A drive path names a real directory, and the current one ends with "\".
    RealFileSystem other;
    ASSERT_TRUE(other.change_dir(root_ + "sub/deep"));
    EXPECT_EQ(other.current_dir(), root_ + "sub\\deep\\");
    EXPECT_TRUE(other.is_file("x.txt"));
    EXPECT_FALSE(other.change_dir(root_ + "sub\\deep\\x.txt"));
    EXPECT_FALSE(other.change_dir("q:\\lom-no-such-dir"));
    EXPECT_EQ(other.current_dir(), root_ + "sub\\deep\\");
}

TEST_F(WindowsFileSystemTest, WriteReplacesAtOnceAndLeavesEqualFilesUntouched) {
    ASSERT_EQ(rfs_.write("page.htm", "one\r\n"), WriteResult::kWritten);
    WIN32_FILE_ATTRIBUTE_DATA before{}, after{};
    ASSERT_TRUE(
        ::GetFileAttributesExW((dir_ / "page.htm").c_str(), GetFileExInfoStandard, &before));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(rfs_.write("page.htm", "one\r\n"), WriteResult::kUnchanged);
    ASSERT_TRUE(::GetFileAttributesExW((dir_ / "page.htm").c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ(::CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
    EXPECT_EQ(rfs_.write("page.htm", "two\r\n"), WriteResult::kWritten);
    EXPECT_EQ(slurp(dir_ / "page.htm"), "two\r\n");
    // A hidden file stays hidden.
    ASSERT_TRUE(::SetFileAttributesW((dir_ / "page.htm").c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(rfs_.write("page.htm", "three\r\n"), WriteResult::kWritten);
    EXPECT_NE(::GetFileAttributesW((dir_ / "page.htm").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(names(), std::vector<std::string>{"page.htm"});
}

TEST_F(WindowsFileSystemTest, AReadOnlyFileIsNotReplaced) {
    ASSERT_EQ(rfs_.write("page.htm", "old"), WriteResult::kWritten);
    ASSERT_TRUE(::SetFileAttributesW((dir_ / "page.htm").c_str(), FILE_ATTRIBUTE_READONLY));
    std::string reason;
    EXPECT_EQ(rfs_.write("page.htm", "new", &reason), WriteResult::kFailed);
    EXPECT_EQ(reason, "Permission denied");
    EXPECT_EQ(slurp(dir_ / "page.htm"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"page.htm"});
}

// Another program's handle, opened with the sharing it allows.
struct Holder {
    Holder(const fs::path& p, DWORD share)
        : h(::CreateFileW(p.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~Holder() {
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
    HANDLE h;
};

TEST_F(WindowsFileSystemTest, AFileHeldByAnotherProgram) {
    const fs::path page = dir_ / "page.htm";
    struct Case {
        const char* what;
        DWORD share;
        bool readable;
    } cases[] = {
        // A viewer that lets others read: readable, but an open file cannot be replaced.
        {"shares reading", FILE_SHARE_READ, true},
        {"shares nothing", 0, false},
        // An editor that lets others do anything, as this program does itself.
        {"shares all", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(rfs_.write("page.htm", "old"), WriteResult::kWritten);
        std::string got;
        std::string read_reason;
        bool read = false;
        std::string write_reason;
        WriteResult written = WriteResult::kFailed;
        {
            Holder other(page, c.share);
            ASSERT_NE(other.h, INVALID_HANDLE_VALUE) << c.what;
            read = rfs_.read("page.htm", got, &read_reason);
            written = rfs_.write("page.htm", "new", &write_reason);
            EXPECT_TRUE(rfs_.exists("page.htm")) << c.what;
        }
        EXPECT_EQ(read, c.readable) << c.what;
        EXPECT_EQ(read ? got : read_reason, read ? "old" : kFileInUse) << c.what;
        // Whether the system lets an open file be replaced depends on its version and on the
        // opener's sharing; either way there is never a half file, and a refusal says why.
        if (written == WriteResult::kFailed) {
            EXPECT_EQ(write_reason, kFileInUse) << c.what;
            EXPECT_EQ(slurp(page), "old") << c.what;
        } else {
            EXPECT_EQ(written, WriteResult::kWritten) << c.what;
            EXPECT_EQ(slurp(page), "new") << c.what;
        }
        if (c.share == 0) {
            EXPECT_EQ(written, WriteResult::kFailed);
        }
        EXPECT_EQ(names(), std::vector<std::string>{"page.htm"}) << c.what;
        fs::remove(page);
    }
}

TEST_F(WindowsFileSystemTest, ReadSaysWhyAFileCannotBeRead) {
    fs::create_directory(dir_ / "dir");
    struct Case {
        std::string path;
        bool exists;
        const char* reason;
        bool writable;
    } cases[] = {
        {"missing", false, "No such file or directory", true},
        {"no\\such\\file", false, "No such file or directory", false},
        {"dir", true, "Is a directory", false},
        {"NUL", true, "Not a regular file", false},
        {"con.txt", true, "Not a regular file", false},
        {"", false, "No such file or directory", false},
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        std::string reason;
        EXPECT_FALSE(rfs_.read(c.path, out, &reason)) << c.path;
        EXPECT_EQ(out, "") << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        EXPECT_EQ(rfs_.exists(c.path), c.exists) << c.path;
        EXPECT_FALSE(rfs_.is_file(c.path)) << c.path;
        EXPECT_EQ(rfs_.write(c.path, "x") == WriteResult::kWritten, c.writable) << c.path;
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"dir", "missing"}));
}

// The name tools' collision rule on a case-insensitive disk: a name differing only in case
// is the same file and may be taken; another file's name may not.
TEST_F(WindowsFileSystemTest, CaseOnlyRenamesWorkAndTakenNamesAreRefused) {
    ASSERT_EQ(rfs_.write("Index.Html", "index"), WriteResult::kWritten);
    ASSERT_EQ(rfs_.write("Notes-1.txt", "notes"), WriteResult::kWritten);
    ASSERT_EQ(rfs_.write("notes 1.txt", "other"), WriteResult::kWritten);
    EXPECT_TRUE(rfs_.is_file("INDEX.HTML"));
    EXPECT_TRUE(rfs_.rename("Index.Html", "index.html"));
    EXPECT_FALSE(rfs_.rename("notes 1.txt", "notes-1.txt"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Notes-1.txt", "index.html", "notes 1.txt"}));
    EXPECT_EQ(slurp(dir_ / "Notes-1.txt"), "notes");
    EXPECT_EQ(slurp(dir_ / "index.html"), "index");
}

// A write closes its temporary file just before it moves it into place, so one that no write
// holds may still be about to be moved: only one not written for minutes is a leftover.
TEST_F(WindowsFileSystemTest, OnlyTemporariesNoWriteCanStillMoveAreRemoved) {
    const fs::path fresh = dir_ / ".lomtmp-Fresh1", old = dir_ / ".lomtmp-Old123",
                   held = dir_ / ".lomtmp-Held12";
    for (const fs::path& p : {fresh, old, held}) std::ofstream(p, std::ios::binary) << "half";
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::last_write_time(held, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const HANDLE h = ::CreateFileW(held.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(rfs_.remove_stale(".lomtmp-Fresh1"));
    EXPECT_FALSE(rfs_.remove_stale(".lomtmp-Held12"));
    EXPECT_TRUE(rfs_.remove_stale(".lomtmp-Old123"));
    EXPECT_TRUE(rfs_.remove_stale(".lomtmp-gone00"));
    ::CloseHandle(h);
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_FALSE(fs::exists(old));
}

TEST(WindowsConfig, TheConfigurationDirectoryIsInAppData) {
    const std::optional<std::string> old_home = environment_variable("LOM_HOME");
    const std::optional<std::string> old_data = environment_variable("APPDATA");
    ASSERT_TRUE(set_environment_variable("LOM_HOME", std::nullopt));
    ASSERT_TRUE(set_environment_variable("APPDATA", "C:\\Users\\Jos\xC3\xA9\\AppData\\Roaming"));
    EXPECT_EQ(config_dir(), "C:\\Users\\Jos\xC3\xA9\\AppData\\Roaming\\lom\\");
    ASSERT_TRUE(set_environment_variable("LOM_HOME", "d:/lom conf"));
    EXPECT_EQ(config_dir(), "d:/lom conf\\");
    set_environment_variable("LOM_HOME", old_home);
    set_environment_variable("APPDATA", old_data);
}

TEST(WindowsSplitCommand, BackslashesSeparateDirectories) {
    using Words = std::vector<std::string>;
    EXPECT_EQ(split_command("c:\\tools\\ed.exe -x"), (Words{"c:\\tools\\ed.exe", "-x"}));
    EXPECT_EQ(split_command("\"C:\\Program Files\\ed.exe\" /n"),
              (Words{"C:\\Program Files\\ed.exe", "/n"}));
}

// The arguments that are hard to give: blanks, quotes, backslashes before quotes and at the
// end, nothing at all, characters beyond ASCII.
const std::vector<std::string> kHardArguments = {"a b",
                                                 "",
                                                 "say \"hi\"",
                                                 "c:\\my dir\\",
                                                 "a\\\\\"b",
                                                 "\\\\host\\share",
                                                 "caf\xC3\xA9 & co",
                                                 "tab\there",
                                                 "%PATH%"};

TEST(WindowsCommandLine, TheRuntimeTakesBackTheArguments) {
    std::vector<std::string> argv = {"C:\\Program Files\\x\\ed.exe"};
    argv.insert(argv.end(), kHardArguments.begin(), kHardArguments.end());
    const std::wstring line = wide_from_bytes(windows_command_line(argv));
    int n = 0;
    LPWSTR* got = ::CommandLineToArgvW(line.c_str(), &n);
    ASSERT_NE(got, nullptr);
    std::vector<std::string> back;
    for (int i = 0; i < n; ++i) back.push_back(utf8_from_wide(got[i]));
    ::LocalFree(got);
    EXPECT_EQ(back, argv);
}

class WindowsStartTest : public WindowsFileSystemTest {
  protected:
    // The recording program, copied where its path has blanks and a character beyond ASCII.
    fs::path recorder() {
        wchar_t self[MAX_PATH * 4];
        const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
        const fs::path from = fs::path(std::wstring(self, n)).parent_path() / LOM_RECORD_START;
        const fs::path bin = dir_ / L"bin dir \u00E9";
        fs::create_directories(bin);
        fs::copy_file(from, bin / "record start.exe");
        return bin / "record start.exe";
    }
    std::string wait_for(const fs::path& record) {
        for (int i = 0; i < 1000 && !fs::exists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return slurp(record);
    }
};

TEST_F(WindowsStartTest, StartsTheProgramInTheGivenDirectoryWithWholeArguments) {
    const std::string program = utf8_from_wide(recorder().wstring());
    fs::create_directories(dir_ / "work dir");
    const std::string work = root_ + "work dir";
    const std::string record = root_ + "record";
    std::vector<std::string> argv = {program, record};
    argv.insert(argv.end(), kHardArguments.begin(), kHardArguments.end());
    ASSERT_TRUE(start_detached(argv, work));
    std::string want = work + "\n";
    for (const std::string& a : kHardArguments) want += a + "\n";
    EXPECT_EQ(wait_for(dir_ / "record"), want);
}

TEST_F(WindowsStartTest, ReportsWhatCannotBeStartedSafely) {
    EXPECT_FALSE(start_detached({}, ""));
    EXPECT_FALSE(start_detached({"lom-no-such-program-here"}, ""));
    EXPECT_FALSE(
        start_detached({utf8_from_wide(recorder().wstring()), root_ + "r"}, root_ + "no such dir"));
    // A batch file goes through cmd.exe, which would act on "&": refused; a plain path is not.
    std::ofstream(dir_ / "edit.bat") << "@echo off\r\n";
    const std::string bat = root_ + "edit.bat";
    EXPECT_FALSE(start_detached({bat, "a & del x"}, ""));
    EXPECT_TRUE(start_detached({bat, root_ + "my page.htm"}, ""));
}

// How lom.exe runs its helpers: in its place, to their end, their status its own.
TEST_F(WindowsStartTest, RunsAProgramToItsEndAndGivesItsExitStatus) {
    const std::string program = utf8_from_wide(recorder().wstring());
    std::vector<std::string> argv = {program, root_ + "record"};
    argv.insert(argv.end(), kHardArguments.begin(), kHardArguments.end());
    std::string why;
    EXPECT_EQ(run_in_this_console(argv, &why), std::optional<int>(0)) << why;
    // Its record appears as it ends, so it is whole once the call has returned.
    std::string want = utf8_from_wide(fs::current_path().wstring()) + "\n";
    for (const std::string& a : kHardArguments) want += a + "\n";
    EXPECT_EQ(slurp(dir_ / "record"), want);
    // Without a record to write it ends at once with a status of its own.
    EXPECT_EQ(run_in_this_console({program}, &why), std::optional<int>(2)) << why;
}

TEST_F(WindowsStartTest, SaysWhyAProgramCannotBeRun) {
    const std::string missing = root_ + "no such helper.exe";
    std::string why;
    EXPECT_EQ(run_in_this_console({missing}, &why), std::nullopt);
    EXPECT_EQ(why, "Cannot start " + missing + ": " + system_error_text(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace lom
