#include "base/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lom {
namespace {

TEST(Clock, DateTexts) {
    DateTime d{2004, 3, 5, 0, 7, 9};
    EXPECT_EQ(today_text(d), "March 5, 2004");
    EXPECT_EQ(year_text(d), "2004");
    EXPECT_EQ(datetime_text(d), "3/5/2004 12:07:09 AM");
    EXPECT_EQ(datetime_text({2026, 12, 18, 13, 27, 5}), "12/18/2026 1:27:05 PM");
    EXPECT_EQ(datetime_text({2026, 12, 18, 12, 0, 0}), "12/18/2026 12:00:00 PM");
}

TEST(Clock, SourceDateEpochFixesNow) {
    ::setenv("SOURCE_DATE_EPOCH", "1078491600", 1);
    DateTime d = now();
    EXPECT_EQ(today_text(d), "March 5, 2004");
    EXPECT_EQ(d.hour, 13);
    ::setenv("SOURCE_DATE_EPOCH", "not a number", 1);
    EXPECT_GE(now().year, 2024);
    ::unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
}  // namespace lom
