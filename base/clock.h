// The build's notion of "now": the clock, or SOURCE_DATE_EPOCH for reproducible builds.
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <string_view>

namespace lom {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

/// A point in time broken down into calendar fields.
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

/// Now: SOURCE_DATE_EPOCH (as UTC) when it is set, otherwise the local clock.
DateTime now();
DateTime from_epoch_utc(std::time_t t);

/// "March 5, 2004".
std::string today_text(const DateTime& d);
/// "2004".
std::string year_text(const DateTime& d);
/// The general date-and-time form, "3/5/2004 1:07:09 PM".
std::string datetime_text(const DateTime& d);

}  // namespace lom
