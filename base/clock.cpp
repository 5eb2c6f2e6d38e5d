/*
 * Turns epoch seconds or the machine's current time into DateTime fields, and formats such fields
 * as text. Both ways in pass through std::tm, one read as UTC and the other as local time; a
 * DateTime does not record which it was. The text functions work from the fields alone, so they
 * print whichever zone they were given.
 */
#include "base/clock.h"

#include <cerrno>
#include <cstdlib>

namespace lom {

namespace {

// The reentrant forms: POSIX and the Windows runtime name them differently and swap the
// arguments.
void utc_time(const std::time_t& t, std::tm& tm) {
#ifdef _WIN32
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
}

void local_time(const std::time_t& t, std::tm& tm) {
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
}

}  // namespace

DateTime from_epoch_utc(std::time_t t) {
    std::tm tm{};
    utc_time(t, tm);
    // tm counts years from 1900 and months from 0: 104 and 2 become 2004 and 3.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::optional<DateTime> parse_epoch(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const std::string digits(text);
    char* end = nullptr;
    // strtoll leaves errno alone on success, so a stale ERANGE would refuse a good number.
    errno = 0;
    const long long v = std::strtoll(digits.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || errno == ERANGE) return std::nullopt;
    return from_epoch_utc(static_cast<std::time_t>(v));
}

DateTime SystemClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    local_time(t, tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string today_text(const DateTime& d) {
    // The month must be 1 to 12, as the index is not checked.
    return std::string(kMonthNames[static_cast<std::size_t>(d.month - 1)]) + " " +
           std::to_string(d.day) + ", " + std::to_string(d.year);
}

std::string year_text(const DateTime& d) { return std::to_string(d.year); }

std::string datetime_text(const DateTime& d) {
    auto two = [](int v) {
        std::string s = std::to_string(v);
        if (v < 10) s.insert(s.begin(), '0');
        return s;
    };
    // Hours 0 and 12 both leave 0 and show as 12; 13 shows as 1.
    int h12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year) +
           " " + std::to_string(h12) + ":" + two(d.minute) + ":" + two(d.second) +
           (d.hour < 12 ? " AM" : " PM");
}

}  // namespace lom
