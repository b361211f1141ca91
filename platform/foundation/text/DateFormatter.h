// DateFormatter: NSDateFormatter on ICU. A formatter works from a pattern ("MM/dd/yyyy H:mm a",
// Unicode date pattern syntax) or from date and time styles in its locale (the current locale
// by default); it formats Dates and reads text back, the whole text and not leniently. The
// time zone is the formatter's own or the host's default. Safe to use from several threads.
//
// Style patterns are the locale's, except that the narrow no-break space recent locale data
// puts before "AM"/"PM" is written as an ordinary space, as the device's formatters did.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/text/Locale.h"
#include "platform/foundation/text/LockedSettings.h"
#include "platform/foundation/Value.h"

namespace ovp {

enum class DateFormatterStyle { None = 0, Short = 1, Medium = 2, Long = 3, Full = 4 };

class DateFormatter {
public:
    DateFormatter();  // no styles, no pattern, the current locale, the default time zone
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    // The pattern in use: the one set, or the one the styles give in the locale.
    std::string dateFormat() const;
    void setDateFormat(std::string pattern);

    // Setting a style drops a pattern set before, as Foundation does.
    DateFormatterStyle dateStyle() const;
    void setDateStyle(DateFormatterStyle style);
    DateFormatterStyle timeStyle() const;
    void setTimeStyle(DateFormatterStyle style);

    Locale locale() const;
    void setLocale(const Locale& locale);

    // An Olson name ("Europe/Berlin"), "UTC" or "GMT+2"; false (nothing changes) for a
    // name that is no time zone.
    std::string timeZone() const;
    bool setTimeZone(std::string_view identifier);

    // The host's default time zone for new formatters; at first the host system's own.
    static std::string defaultTimeZone();
    static bool setDefaultTimeZone(std::string_view identifier);

    // "" when there is neither a pattern nor a style.
    std::string stringFromDate(Date date) const;
    // Nothing when the text does not match the pattern as a whole.
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    struct Engine;  // the ICU formatter, kept out of this header
    Engine& engineLocked() const;
    std::string patternLocked() const;

    LockedSettings<Engine> settings_;
    std::optional<std::string> pattern_;
    DateFormatterStyle dateStyle_ = DateFormatterStyle::None;
    DateFormatterStyle timeStyle_ = DateFormatterStyle::None;
    Locale locale_;
    std::string timeZone_;
};

}  // namespace ovp
