/*
 * Checks the calculator from the bottom up: reading a box, writing a number, then whole
 * calculations. Numbers are compared without tolerance and texts character by character, so a
 * change in rounding can show here.
 */
#include "dirtools/resizer.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/reporter.h"

namespace lom {
namespace {

// Reading stops at the first character that cannot continue the number: the comma of "3,5", the
// second point of "1.2.3". An "e" without digits is ignored, and the last two rows leave the range
// at either end.
TEST(BoxNumber, ReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},
        {"640", 640},
        {"12px", 12},
        {" 1 2\t3 ", 123},
        {"2.5", 2.5},
        {".5", 0.5},
        {"-3", -3},
        {"+4", 4},
        {"px12", 0},
        {"1e3", 1000},
        {"1e", 1},
        {"2E-1", 0.2},
        {"3,5", 3},
        {"1.2.3", 1.2},
        {"-", 0},
        {".", 0},
        {"1e999", std::numeric_limits<double>::infinity()},
        {"1e-999", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(box_number(c.text), c.value) << c.text;
}

// 0.1 + 0.2 is slightly more than 0.3 as a double, and 15 digits round the excess away. The last
// row keeps 15 digits and fills up with three zeros.
TEST(DimensionText, FifteenDigitsNoTrailingZeros) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {375, "375"},
        {249.75, "249.75"},
        {200.0 / 3, "66.6666666666667"},
        {0.1 + 0.2, "0.3"},
        {-0.0, "0"},
        {-2.5, "-2.5"},
        {1e20, "100000000000000000000"},
        {0.00012, "0.00012"},
        {123456789012345678.0, "123456789012346000"},
    };
    for (const auto& c : cases) EXPECT_EQ(dimension_text(c.value), c.text) << c.text;
}

// With both new boxes empty the width is filled with 640 * 0 / 480 = 0 and the height box stays
// empty. The 999 is overwritten because a new width is given.
TEST(Calculate, FillsTheMissingDimension) {
    const struct {
        const char *sw, *sh, *nw, *nh, *want_w, *want_h;
    } cases[] = {
        {"640", "480", "500", "", "500", "375"},
        {"640", "480", "", "240", "320", "240"},
        {"640", "480", "333", "", "333", "249.75"},
        {"300", "200", "100", "", "100", "66.6666666666667"},
        {"640", "480", "320", "999", "320", "240"},
        {"640", "480", "", "", "0", ""},
        {"640px", "480", "0", "120", "160", "120"},
    };
    for (const auto& c : cases) {
        Dimensions d{c.sw, c.sh, c.nw, c.nh, "", ""};
        CollectingReporter r;
        EXPECT_TRUE(calculate(d, r)) << c.sw << " x " << c.sh << " to " << c.nw << " x " << c.nh;
        EXPECT_EQ(d.new_width, c.want_w) << c.sw << " x " << c.sh << " to " << c.nw;
        EXPECT_EQ(d.new_height, c.want_h) << c.sw << " x " << c.sh << " to " << c.nw;
        EXPECT_TRUE(r.messages.empty());
    }
}

// The pair is kept as cleaned numbers, not as typed.
TEST(Calculate, RemembersTheSourcePair) {
    Dimensions d{" 640px", "480.50", "100", "", "", ""};
    CollectingReporter r;
    calculate(d, r);
    EXPECT_EQ(d.last_width, "640");
    EXPECT_EQ(d.last_height, "480.5");
}

TEST(Calculate, ZeroDivisorLeavesTheBoxes) {
    CollectingReporter r;
    Dimensions by_height{"640", "", "", "240", "", ""};
    EXPECT_FALSE(calculate(by_height, r));
    EXPECT_EQ(by_height.new_width, "");
    Dimensions by_width{"", "480", "100", "7", "", ""};
    EXPECT_FALSE(calculate(by_width, r));
    EXPECT_EQ(by_width.new_height, "7");
    // 1e300 * 1e300 already exceeds a double, so the result is infinite.
    Dimensions huge{"1e300", "1e-300", "", "1e300", "", ""};
    EXPECT_FALSE(calculate(huge, r));
    EXPECT_EQ(huge.new_width, "");
    // One reporter served all three calls, so the messages stand in call order.
    EXPECT_EQ(r.messages,
              (std::vector<std::string>{"Cannot calculate: the source height is 0",
                                        "Cannot calculate: the source width is 0",
                                        "Cannot calculate: the numbers are too large"}));
}

}  // namespace
}  // namespace lom
