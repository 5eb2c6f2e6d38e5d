#include "base/process.h"

#include <gtest/gtest.h>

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
        {"a\\ b", Words{"a b"}},
        {"\"say \\\"hi\\\"\"", Words{"say \"hi\""}},
        {"''", Words{""}},
        {"", Words{}},
        {"\"open", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_command(c.text), c.want) << c.text;
    }
}

TEST(StartDetached, ReportsAProgramThatCannotStart) {
    EXPECT_FALSE(start_detached({}));
    EXPECT_FALSE(start_detached({"lom-no-such-program-here"}));
    EXPECT_TRUE(start_detached({"true"}));
}

}  // namespace
}  // namespace lom
