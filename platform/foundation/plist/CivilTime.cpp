/*
 * Converts between seconds counted from 2001-01-01 and calendar fields using whole-number day
 * arithmetic. fromDate splits the seconds into days and a remainder and gives the days to
 * civilFromDays; toDate checks the fields and returns through daysFromCivil. Both helpers count
 * days from 1970, so kReferenceDay shifts between the two origins. The text methods print the
 * fields as they stand, without checking them.
 */
#include "platform/foundation/plist/CivilTime.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace ovp {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Days from 1970-01-01 to 2001-01-01.
constexpr int64_t kReferenceDay = 11323;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's algorithms).
int64_t daysFromCivil(int64_t year, int month, int day) {
    // January and February count as the end of the previous year, which puts the leap day last.
    // 2001-01-01 becomes year 2000, day 306, and 5 * 146097 + 306 - 719468 gives 11323, which is
    // kReferenceDay.
    year -= month <= 2;
    // Division truncates toward zero, so negative years are shifted to round down: year -1 lands
    // in era -1 as yearOfEra 399.
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365; the last day of an era, 146096, gives 145999
    // / 365 = 399, not 400.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

bool isLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int64_t year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

std::optional<CivilTime> CivilTime::fromDate(Date date) {
    double seconds = std::floor(date.secondsSinceReferenceDate);
    // About 3.2e15 seconds either way covers kMaxYear; checked exactly below.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 4e15) return std::nullopt;
    auto whole = static_cast<int64_t>(seconds);
    int64_t days = whole / kSecondsPerDay;
    int64_t rest = whole % kSecondsPerDay;
    // A time before 2001 leaves a negative remainder: -1 second becomes day -1, second 86399, so
    // 2000-12-31 23:59:59.
    if (rest < 0) rest += kSecondsPerDay, days -= 1;
    CivilTime time;
    civilFromDays(days + kReferenceDay, time.year, time.month, time.day);
    if (time.year > kMaxYear || time.year < -kMaxYear) return std::nullopt;
    time.hour = static_cast<int>(rest / 3600);
    time.minute = static_cast<int>(rest / 60 % 60);
    time.second = static_cast<int>(rest % 60);
    return time;
}

std::optional<Date> CivilTime::toDate() const {
    // The month is checked before daysInMonth uses it as an array index.
    if (year > kMaxYear || year < -kMaxYear || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return std::nullopt;
    int64_t days = daysFromCivil(year, month, day) - kReferenceDay;
    int64_t seconds = days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    return Date{static_cast<double>(seconds)};
}

std::string CivilTime::xmlText() const {
    char text[64];
    std::snprintf(text, sizeof text, "%04" PRId64 "-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour, minute,
                  second);
    return text;
}

std::string CivilTime::descriptionText() const {
    char text[64];
    std::snprintf(text, sizeof text, "%04" PRId64 "-%02d-%02d %02d:%02d:%02d +0000", year, month, day, hour,
                  minute, second);
    return text;
}

}  // namespace ovp
