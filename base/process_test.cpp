#include "base/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace lom {
namespace {

TEST(SplitCommand, ShellLikeWords) {
    using Words = std::vector<std::string>;
    struct Case {
        std::string_view text;
        std::optional<Words> want;
    } cases[] = {
        {"lftp -f", Words{"lftp", "-f"}},
        {"  gedit   --new-window ", Words{"gedit", "--new-window"}},
        {"\"/opt/My Editor/ed\" -x", Words{"/opt/My Editor/ed", "-x"}},
        {"'a b'c d", Words{"a bc", "d"}},
#ifndef _WIN32  // there a backslash outside quotes separates directories (windows_test.cpp)
        {"a\\ b", Words{"a b"}},
#endif
        {"\"say \\\"hi\\\"\"", Words{"say \"hi\""}},
        {"''", Words{""}},
        {"", Words{}},
        {"\"open", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_command(c.text), c.want) << c.text;
    }
}

// What the runtime of a Windows program takes back from the line is checked there, against
// CommandLineToArgvW and a started program (windows_test.cpp); here the line itself.
TEST(WindowsCommandLine, QuotesWhatWouldOtherwiseSplitOrEscape) {
    using Words = std::vector<std::string>;
    struct Case {
        Words argv;
        std::string want;
    } cases[] = {
        {{"C:\\Program Files\\ed.exe", "plain", "-x"}, "\"C:\\Program Files\\ed.exe\" plain -x"},
        {{"ed", "a b", ""}, "\"ed\" \"a b\" \"\""},
        {{"ed", "c:\\dir\\file.htm"}, "\"ed\" c:\\dir\\file.htm"},
        // Backslashes before a quote, or before the closing one, are doubled.
        {{"ed", "c:\\my dir\\"}, "\"ed\" \"c:\\my dir\\\\\""},
        {{"ed", "say \"hi\""}, "\"ed\" \"say \\\"hi\\\"\""},
        {{"ed", "a\\\"b"}, "\"ed\" \"a\\\\\\\"b\""},
        {{"ed", "tab\there"}, "\"ed\" \"tab\there\""},
        // What cmd.exe would act on is of no meaning to the C runtime's rules.
        {{"ed", "a&b|c>d"}, "\"ed\" a&b|c>d"},
        // A program name cannot hold a quote, and there must be one.
        {{"e\"d", "x"}, ""},
        {{}, ""},
        {{""}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windows_command_line(c.argv), c.want) << c.want;
    }
}

#ifndef _WIN32
TEST(StartDetached, ReportsAProgramThatCannotStart) {
    EXPECT_FALSE(start_detached({}, ""));
    EXPECT_FALSE(start_detached({"lom-no-such-program-here"}, ""));
    EXPECT_TRUE(start_detached({"true"}, ""));
}

// The started program records its directory and arguments; it runs detached, so the test
// waits for the record to appear.
TEST(StartDetached, StartsTheProgramInTheGivenDirectoryWithWholeArguments) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("lom-process-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin dir");
    fs::create_directories(dir / "work dir");
    const fs::path script = dir / "bin dir" / "record.sh";
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\"$1\"; shift\n"
                             "{ pwd -P; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
                             "> \"$out.part\" && mv \"$out.part\" \"$out\"\n";
    fs::permissions(script, fs::perms::owner_all);
    struct Case {
        std::string working_dir;
        std::string want_dir;
    } cases[] = {
        {(dir / "work dir").string(), fs::canonical(dir / "work dir").string()},
        {"", fs::canonical(fs::current_path()).string()},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path record = dir / ("record" + std::to_string(++n));
        ASSERT_TRUE(start_detached({script.string(), record.string(), "a b", "c"}, c.working_dir))
            << c.working_dir;
        for (int i = 0; i < 2000 && !fs::exists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(record);
        std::stringstream got;
        got << in.rdbuf();
        EXPECT_EQ(got.str(), c.want_dir + "\na b\nc\n") << c.working_dir;
    }
    EXPECT_FALSE(start_detached({script.string(), (dir / "never").string()},
                                (dir / "no such dir").string()));
    fs::remove_all(dir);
}
#endif

}  // namespace
}  // namespace lom
