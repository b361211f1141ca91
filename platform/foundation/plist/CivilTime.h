// CivilTime: a Date as UTC calendar fields (proleptic Gregorian) and back, for the XML
// <date> element and for listings. Whole seconds only: the XML form has no fractions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace ovp {

struct CivilTime {
    // Years the conversions take; beyond them a date has no XML form.
    static constexpr int64_t kMaxYear = 99999999;

    int64_t year = 2001;
    int month = 1;   // 1-12
    int day = 1;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;  // 0-59
    int second = 0;  // 0-59

    // The whole second that holds the date (fractions dropped toward the past); nullopt
    // for NaN, infinities and dates beyond kMaxYear.
    static std::optional<CivilTime> fromDate(Date date);
    // Nullopt when a field is out of range (month 13, February 30, hour 24, ...).
    std::optional<Date> toDate() const;

    // "2004-10-26T10:33:33Z", the XML form.
    std::string xmlText() const;
    // "2004-10-26 10:33:33 +0000", as NSDate describes itself.
    std::string descriptionText() const;
};

}  // namespace ovp
