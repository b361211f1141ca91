// Locale: identifiers, separators and the host's current locale.
#include <gtest/gtest.h>

#include "platform/foundation/text/Locale.h"

namespace ovp {
namespace {

// Builds locales from identifiers and checks the names and separators derived from them, both
// through the accessors and through objectForKey. Keys without an answer give a null value. The
// current locale is shared state that a test has to put back after changing it.
TEST(Locale, IdentifiersAndSeparators) {
    struct Case {
        const char* identifier;
        const char* canonical;
        const char* language;
        const char* tag;
        const char* decimal;
        const char* grouping;
    };
    // Hyphens and underscores are both accepted; the identifier comes back with underscores and
    // the tag with hyphens. The French grouping separator is a narrow no-break space, three bytes
    // in UTF-8, so a separator cannot be handled as a single char.
    const Case cases[] = {
        {"en_US", "en_US", "en", "en-US", ".", ","},
        {"de_DE", "de_DE", "de", "de-DE", ",", "."},
        {"de-DE", "de_DE", "de", "de-DE", ",", "."},
        {"fr_FR", "fr_FR", "fr", "fr-FR", ",", "\xE2\x80\xAF"},
        {"zh_Hans_CN", "zh_Hans_CN", "zh", "zh-Hans-CN", ".", ","},
    };
    for (const auto& c : cases) {
        Locale locale(c.identifier);
        EXPECT_EQ(locale.localeIdentifier(), c.canonical);
        EXPECT_EQ(locale.languageCode(), c.language);
        EXPECT_EQ(locale.languageTag(), c.tag);
        EXPECT_EQ(locale.decimalSeparator(), c.decimal) << c.identifier;
        EXPECT_EQ(locale.groupingSeparator(), c.grouping) << c.identifier;
        EXPECT_EQ(locale.objectForKey(NSLocaleDecimalSeparator), Value(c.decimal));
    }
    EXPECT_EQ(Locale("de_DE").objectForKey(NSLocaleCountryCode), Value("DE"));
    // A bare language names no country, so the value is null rather than a guessed "DE".
    EXPECT_TRUE(Locale("de").objectForKey(NSLocaleCountryCode).isNull());
    EXPECT_TRUE(Locale("de").objectForKey("no such key").isNull());
}

TEST(Locale, CurrentLocaleIsAHostSetting) {
    EXPECT_EQ(Locale::currentLocale().localeIdentifier(), "en_US");
    Locale::setCurrentLocaleIdentifier("de_DE");
    EXPECT_EQ(Locale::currentLocale().decimalSeparator(), ",");
    // Other tests, and the first check here, count on en_US.
    Locale::setCurrentLocaleIdentifier("en_US");
    EXPECT_EQ(Locale::currentLocale().decimalSeparator(), ".");
}

}  // namespace
}  // namespace ovp
