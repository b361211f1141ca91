// NSDateFormatter on ICU (see DateFormatter.h).
#include "platform/foundation/text/DateFormatter.h"

#include <mutex>

#include "platform/foundation/text/IcuText.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace ovp {

using icutext::fromUtf8;
using icutext::toUtf8;

// A cached Engine with a null format is a valid answer: it records that these settings yield no
// formatter.
struct DateFormatter::Engine {
    std::unique_ptr<icu::SimpleDateFormat> format;  // null when there is nothing to format with
};

namespace {

icu::DateFormat::EStyle icuStyle(DateFormatterStyle style) {
    switch (style) {
    case DateFormatterStyle::None: return icu::DateFormat::kNone;
    case DateFormatterStyle::Short: return icu::DateFormat::kShort;
    case DateFormatterStyle::Medium: return icu::DateFormat::kMedium;
    case DateFormatterStyle::Long: return icu::DateFormat::kLong;
    case DateFormatterStyle::Full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// The canonical name of a known time zone; nothing for an unknown one.
std::optional<std::string> knownTimeZone(std::string_view identifier) {
    if (identifier.empty() || identifier.size() > 128) return std::nullopt;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(fromUtf8(identifier)));
    icu::UnicodeString id;
    zone->getID(id);
    // ICU does not return null for a name it doesn't know but a zone with this special ID, so the
    // ID has to be compared.
    if (id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) return std::nullopt;
    return toUtf8(id);
}

std::mutex& defaultZoneMutex() {
    static std::mutex mutex;
    return mutex;
}

// The host's zone is detected on the first call only. The result is a reference to shared state,
// so callers hold defaultZoneMutex while they use it.
std::string& defaultZone() {
    static std::string zone = [] {
        std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
        icu::UnicodeString id;
        host->getID(id);
        std::string name = toUtf8(id);
        return id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID) ? std::string("UTC") : name;
    }();
    return zone;
}

}  // namespace

// Copies the default zone, so a later setDefaultTimeZone affects only formatters made after it.
DateFormatter::DateFormatter() : locale_(Locale::currentLocale()), timeZone_(defaultTimeZone()) {}

// Defined here because destroying a unique_ptr to Engine needs the complete type.
DateFormatter::~DateFormatter() = default;

std::string DateFormatter::defaultTimeZone() {
    std::lock_guard lock(defaultZoneMutex());
    return defaultZone();
}

bool DateFormatter::setDefaultTimeZone(std::string_view identifier) {
    // Checked before the lock is taken; an unknown name leaves the default as it was.
    auto known = knownTimeZone(identifier);
    if (!known) return false;
    std::lock_guard lock(defaultZoneMutex());
    defaultZone() = *known;
    return true;
}

std::string DateFormatter::dateFormat() const {
    std::lock_guard lock(settings_.mutex());
    return patternLocked();
}

void DateFormatter::setDateFormat(std::string pattern) { settings_.set(pattern_, std::move(pattern)); }

DateFormatterStyle DateFormatter::dateStyle() const { return settings_.read(dateStyle_); }

void DateFormatter::setDateStyle(DateFormatterStyle style) {
    // The explicit pattern must go in the same change, since engineLocked prefers it and would
    // ignore the new style.
    settings_.change([&] {
        dateStyle_ = style;
        pattern_.reset();
    });
}

DateFormatterStyle DateFormatter::timeStyle() const { return settings_.read(timeStyle_); }

void DateFormatter::setTimeStyle(DateFormatterStyle style) {
    settings_.change([&] {
        timeStyle_ = style;
        pattern_.reset();
    });
}

Locale DateFormatter::locale() const { return settings_.read(locale_); }

void DateFormatter::setLocale(const Locale& locale) { settings_.set(locale_, locale); }

std::string DateFormatter::timeZone() const { return settings_.read(timeZone_); }

bool DateFormatter::setTimeZone(std::string_view identifier) {
    auto known = knownTimeZone(identifier);
    if (!known) return false;
    settings_.set(timeZone_, *known);
    return true;
}

// Needs the settings mutex held. Without an explicit pattern it asks the engine, so the answer is
// the pattern really used for the styles, or empty when there is no formatter.
std::string DateFormatter::patternLocked() const {
    if (pattern_) return *pattern_;
    auto& engine = engineLocked();
    if (!engine.format) return "";
    icu::UnicodeString pattern;
    engine.format->toPattern(pattern);
    return toUtf8(pattern);
}

// Needs the settings mutex held. Builds the ICU formatter on first need and keeps it in the cache
// slot. A failure is kept too, so it is not tried again while the slot stays filled.
DateFormatter::Engine& DateFormatter::engineLocked() const {
    std::unique_ptr<Engine>& cached = settings_.engine();
    if (cached) return *cached;
    cached = std::make_unique<Engine>();
    icu::Locale locale(locale_.localeIdentifier().c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::SimpleDateFormat> format;
    if (pattern_) {
        format = std::make_unique<icu::SimpleDateFormat>(fromUtf8(*pattern_), locale, status);
    } else if (dateStyle_ != DateFormatterStyle::None || timeStyle_ != DateFormatterStyle::None) {
        std::unique_ptr<icu::DateFormat> styled(
            icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle_), icuStyle(timeStyle_), locale));
        // The factory returns the base class, but only SimpleDateFormat can give its pattern.
        if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(styled.get())) {
            icu::UnicodeString pattern;
            simple->toPattern(pattern);
            // U+202F is the narrow no-break space that ICU locale data may put before AM/PM. With
            // a plain space in the pattern, output and expected input use the ordinary one.
            pattern.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x202F)), icu::UnicodeString(" "));
            format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        }
    }
    if (!format || U_FAILURE(status)) {
        cached->format.reset();
        return *cached;
    }
    // The formatter takes ownership of the raw pointer, so nothing here deletes it.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(fromUtf8(timeZone_)));
    // Impossible dates are refused instead of rolled over: 31 February does not become a day in
    // March.
    format->setLenient(false);
    cached->format = std::move(format);
    return *cached;
}

std::string DateFormatter::stringFromDate(Date date) const {
    std::lock_guard lock(settings_.mutex());
    auto& engine = engineLocked();
    if (!engine.format) return "";
    icu::UnicodeString out;
    // ICU counts in milliseconds since 1970, so 1.5 seconds becomes 1500.
    engine.format->format(date.unixTime() * 1000.0, out);
    return toUtf8(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    if (text.empty() || text.size() > 1024) return std::nullopt;
    std::lock_guard lock(settings_.mutex());
    auto& engine = engineLocked();
    if (!engine.format) return std::nullopt;
    icu::UnicodeString input = fromUtf8(text);
    icu::ParsePosition position(0);
    // Parsing into a clone keeps the zone and strictness but leaves the formatter's own calendar
    // alone, and the fields can be examined before a time is computed. Clearing it stops today's
    // date from filling fields the text lacks.
    std::unique_ptr<icu::Calendar> calendar(engine.format->getCalendar()->clone());
    calendar->clear();
    engine.format->parse(input, *calendar, position);
    // The whole text must be used, so a valid date followed by extra characters fails.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    // A 24-hour field decides the hour. Beside it an AM/PM marker is decoration (the date
    // picker's default pattern "H:mm a" writes both); left in, ICU would let the marker win
    // and read "14:05 PM" back as 12:05.
    if (calendar->isSet(UCAL_HOUR_OF_DAY)) {
        calendar->clear(UCAL_AM_PM);
        calendar->clear(UCAL_HOUR);
    }
    UErrorCode status = U_ZERO_ERROR;
    // The strict calendar checks its field values here, so an out-of-range day can pass the parse
    // and still fail now.
    UDate parsed = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date::fromUnixTime(parsed / 1000.0);
}

}  // namespace ovp
