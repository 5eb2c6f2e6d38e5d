#include "shell/publishrun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/config.h"
#include "base/reporter.h"

namespace lom {
namespace {

namespace fs = std::filesystem;

// The desktop's side of a publish: lom-publish started with the site and the program's own
// configuration directory, whatever LOM_HOME says, its lines relayed to the reporter.
TEST(RunPublisher, RelaysThePublishersMessagesWithTheProgramsConfiguration) {
    const fs::path top =
        fs::temp_directory_path() /
        ("lom-publishrun-test-" +
         std::to_string(fs::file_time_type::clock::now().time_since_epoch().count()));
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    const std::string site = (top / "site").string() + sep;
    fs::create_directories(top / "site");
    fs::create_directories(top / "config");
    fs::create_directories(top / "elsewhere");
    std::ofstream(top / "site" / "_html.txt") << "";
    const auto old_home = environment_variable("LOM_HOME");
    set_environment_variable("LOM_HOME", (top / "elsewhere").string());

    struct Case {
        const char* ftplist;  // nullptr: none
        const char* message;  // what the reporter must hold
    } cases[] = {
        {nullptr, "has no destination"},
        // Only the given configuration names this address; it fails before any connection.
        {"ftp://127.0.0.1:99999/up", "ftp://127.0.0.1:99999/up names no port"},
    };
    for (const Case& c : cases) {
        if (c.ftplist != nullptr) {
            std::ofstream(top / "config" / "ftplist.txt") << site << "|" << c.ftplist << "\n";
        }
        CollectingReporter r;
        EXPECT_FALSE(run_publisher(LOM_PUBLISHER_PROGRAM, site, (top / "config").string() + sep, r,
                                   nullptr));
        ASSERT_EQ(r.messages.size(), 1u) << c.message;
        EXPECT_NE(r.messages[0].find(c.message), std::string::npos) << r.messages[0];
    }
    set_environment_variable("LOM_HOME", old_home);
    fs::remove_all(top);
}

TEST(RunPublisher, APublisherThatCannotStartIsAMessage) {
    CollectingReporter r;
    EXPECT_FALSE(run_publisher((fs::temp_directory_path() / "no-such-lom-publish").string(),
                               fs::temp_directory_path().string(), "", r, nullptr));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].rfind("Cannot start ", 0), 0u) << r.messages[0];
}

}  // namespace
}  // namespace lom
