// DateFormatter: patterns (the date picker's default among them), date and time styles in
// en_US and de_DE, time zones, and reading dates back.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/text/DateFormatter.h"

namespace ovp {
namespace {

// 2018-07-03 14:05:00 UTC.
const Date kPicked = Date::fromUnixTime(1530626700);
// 2017-12-18 15:45:12 UTC.
const Date kBackup = Date::fromUnixTime(1513611912);

// Formats each date in UTC and then parses the expected text with the same formatter, so a pattern
// has to work in both directions.
TEST(DateFormatter, Patterns) {
    struct Case {
        const char* pattern;
        const char* locale;
        Date date;
        const char* expected;
        bool readsBackWhole;  // the pattern holds the whole date and time
    };
    // H counts hours from 0 to 23 and a adds the day half, hence "14:05 PM". Quoted text such as
    // 'T' is copied as it stands, while EEEE and MMMM give the weekday and month names in the
    // formatter's language.
    const Case cases[] = {
        {"MM/dd/yyyy H:mm a", "en_US", kPicked, "07/03/2018 14:05 PM", true},
        {"yyyy-MM-dd'T'HH:mm:ss", "en_US", kBackup, "2017-12-18T15:45:12", true},
        {"EEEE, d. MMMM yyyy", "de_DE", kPicked, "Dienstag, 3. Juli 2018", false},
        {"h:mm a", "en_US", kBackup, "3:45 PM", false},
    };
    for (const auto& c : cases) {
        DateFormatter formatter;
        formatter.setLocale(Locale(c.locale));
        ASSERT_TRUE(formatter.setTimeZone("UTC"));
        formatter.setDateFormat(c.pattern);
        EXPECT_EQ(formatter.dateFormat(), c.pattern);
        EXPECT_EQ(formatter.stringFromDate(c.date), c.expected) << c.pattern;
        auto back = formatter.dateFromString(c.expected);
        ASSERT_TRUE(back) << c.expected;
        // "h:mm a" carries no date and the German pattern no time, so for these two only the
        // success of the parse is checked, not the moment it yields.
        if (c.readsBackWhole) {
            EXPECT_EQ(back->unixTime(), c.date.unixTime()) << c.expected;
        }
    }
}

TEST(DateFormatter, StylesInTheLocale) {
    struct Case {
        const char* locale;
        const char* expected;
    };
    // The backup name's styles: short date, medium time.
    const Case cases[] = {{"en_US", "12/18/17, 3:45:12 PM"}, {"de_DE", "18.12.17, 15:45:12"}};
    for (const auto& c : cases) {
        DateFormatter formatter;
        formatter.setLocale(Locale(c.locale));
        formatter.setTimeZone("UTC");
        formatter.setDateStyle(DateFormatterStyle::Short);
        formatter.setTimeStyle(DateFormatterStyle::Medium);
        EXPECT_EQ(formatter.stringFromDate(kBackup), c.expected) << c.locale;
        // The short style writes two year digits, so reading back also checks that 17 becomes
        // 2017. The seconds survive because the medium time style includes them.
        EXPECT_EQ(formatter.dateFromString(c.expected)->unixTime(), kBackup.unixTime()) << c.locale;
    }
    DateFormatter timeOnly;
    timeOnly.setLocale(Locale("en_US"));
    timeOnly.setTimeZone("UTC");
    // With no date style set, the result holds the time alone, and dateFormat gives the pattern
    // that the style stands for in this locale.
    timeOnly.setTimeStyle(DateFormatterStyle::Short);
    EXPECT_EQ(timeOnly.dateFormat(), "h:mm a");
    EXPECT_EQ(timeOnly.stringFromDate(kBackup), "3:45 PM");
}

TEST(DateFormatter, CurrentLocaleAndTimeZones) {
    Locale::setCurrentLocaleIdentifier("de_DE");
    DateFormatter formatter;
    // The formatter took de_DE when it was constructed, so this later change must not reach it. It
    // also puts en_US back for the tests that follow.
    Locale::setCurrentLocaleIdentifier("en_US");
    EXPECT_EQ(formatter.locale().localeIdentifier(), "de_DE");
    formatter.setDateFormat("HH:mm");
    ASSERT_TRUE(formatter.setTimeZone("Europe/Berlin"));
    // Berlin is on summer time in July, two hours ahead of UTC, so 14:05 becomes 16:05.
    EXPECT_EQ(formatter.stringFromDate(kPicked), "16:05");
    // An unknown zone name is refused and the zone set before stays in force.
    EXPECT_FALSE(formatter.setTimeZone("Mars/Olympus"));
    EXPECT_EQ(formatter.timeZone(), "Europe/Berlin");

    // The default zone is shared by formatters created later, so the host's value is kept here and
    // put back at the end.
    std::string host = DateFormatter::defaultTimeZone();
    ASSERT_TRUE(DateFormatter::setDefaultTimeZone("Asia/Tokyo"));
    DateFormatter tokyo;
    tokyo.setDateFormat("HH:mm");
    // Tokyo is nine hours ahead of UTC: 14:05 becomes 23:05 for a formatter that was given no zone
    // of its own.
    EXPECT_EQ(tokyo.stringFromDate(kPicked), "23:05");
    DateFormatter::setDefaultTimeZone(host);
}

TEST(DateFormatter, TheTwentyFourHourFieldDecidesTheHour) {
    DateFormatter formatter;
    formatter.setTimeZone("UTC");
    formatter.setDateFormat("MM/dd/yyyy H:mm a");
    const double midnight = Date::fromUnixTime(1530576000).unixTime();  // 2018-07-03 00:00 UTC
    struct Case {
        const char* text;
        double seconds;
    };
    // Seconds since midnight: 14:05 is 14 * 3600 + 5 * 60 = 50700, and 9:05 is 32700. The second
    // text contradicts itself, and the hour 14 wins over AM.
    const Case cases[] = {{"07/03/2018 14:05 PM", 50700}, {"07/03/2018 14:05 AM", 50700},
                          {"07/03/2018 9:05 AM", 32700},  {"07/03/2018 0:00 AM", 0}};
    for (const auto& c : cases) {
        auto date = formatter.dateFromString(c.text);
        ASSERT_TRUE(date) << c.text;
        EXPECT_EQ(date->unixTime() - midnight, c.seconds) << c.text;
    }
    // With the twelve-hour field h the marker does count: 2:05 PM is 14:05, again 50700 seconds.
    formatter.setDateFormat("MM/dd/yyyy h:mm a");
    EXPECT_EQ(formatter.dateFromString("07/03/2018 2:05 PM")->unixTime() - midnight, 50700);
}

TEST(DateFormatter, TextThatDoesNotMatch) {
    DateFormatter formatter;
    formatter.setTimeZone("UTC");
    EXPECT_EQ(formatter.stringFromDate(kPicked), "");  // neither pattern nor style
    EXPECT_FALSE(formatter.dateFromString("07/03/2018"));
    formatter.setDateFormat("MM/dd/yyyy H:mm a");
    // The text must match the pattern from start to end: a missing time, extra words after a full
    // match, and a month 13 or day 45 are refused, not rolled over into a later date.
    for (const char* text : {"", "tomorrow", "07/03/2018", "07/03/2018 14:05 PM trailing", "13/45/2018 14:05 PM"}) {
        EXPECT_FALSE(formatter.dateFromString(text)) << text;
    }
}

}  // namespace
}  // namespace ovp
