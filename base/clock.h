// The build's notion of "now": a clock the front end gives, and the date texts made from it.
#pragma once

#include <array>
#include <ctime>
#include <optional>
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

/// Where the core takes the time from; a front end passes one to every operation.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

/// The machine's local time.
class SystemClock : public Clock {
  public:
    DateTime now() const override;
};

/// One fixed moment, for reproducible builds and tests.
class FixedClock : public Clock {
  public:
    explicit FixedClock(const DateTime& at) : at_(at) {}
    DateTime now() const override { return at_; }

  private:
    DateTime at_;
};

DateTime from_epoch_utc(std::time_t t);
/// A time given as seconds since 1970 in decimal (as SOURCE_DATE_EPOCH is), read as UTC;
/// nothing when the text is no such number.
std::optional<DateTime> parse_epoch(std::string_view text);

/// "March 5, 2004".
std::string today_text(const DateTime& d);
/// "2004".
std::string year_text(const DateTime& d);
/// The general date-and-time form, "3/5/2004 1:07:09 PM".
std::string datetime_text(const DateTime& d);

}  // namespace lom
