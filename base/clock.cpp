#include "base/clock.h"

#include <cstdlib>

namespace lom {

DateTime from_epoch_utc(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

DateTime now() {
    if (const char* sde = std::getenv("SOURCE_DATE_EPOCH"); sde != nullptr && *sde != '\0') {
        char* end = nullptr;
        long long v = std::strtoll(sde, &end, 10);
        if (end != nullptr && *end == '\0') return from_epoch_utc(static_cast<std::time_t>(v));
    }
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string today_text(const DateTime& d) {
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
    int h12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year) +
           " " + std::to_string(h12) + ":" + two(d.minute) + ":" + two(d.second) +
           (d.hour < 12 ? " AM" : " PM");
}

}  // namespace lom
