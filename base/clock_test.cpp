/*
 * Checks the date texts on fixed moments and the reading of epoch text, with one look at the real
 * clock.
 */
#include "base/clock.h"

#include <gtest/gtest.h>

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

TEST(Clock, EpochTextFixesTheTime) {
    // This is 13:00 UTC, so the hour below would differ if local time were used in a zone with an
    // offset.
    std::optional<DateTime> d = parse_epoch("1078491600");
    ASSERT_TRUE(d);
    EXPECT_EQ(today_text(*d), "March 5, 2004");
    EXPECT_EQ(d->hour, 13);
    for (std::string_view bad : {"", "not a number", "12x", "99999999999999999999"}) {
        EXPECT_FALSE(parse_epoch(bad)) << bad;
    }
    EXPECT_GE(SystemClock().now().year, 2024);
}

}  // namespace
}  // namespace lom
