// NumberFormatter in en_US and de_DE: the decimal style with the value cell's settings,
// fraction digits, the always-shown separator, grouping, and reading numbers back.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/text/NumberFormatter.h"

namespace ovp {
namespace {

// Formats numbers under a locale, a style and single overrides, then parses text back into values.
// The locale supplies the separators and the style the default digits and grouping; a setter
// replaces just its own part of that. Values that hold no number, and text that is not wholly a
// number, yield nothing rather than zero.
TEST(NumberFormatter, ValueCellSettings) {
    // Decimal style, at most 4 fraction digits, "." as decimal separator; the rest the locale's.
    struct Case {
        const char* locale;
        double number;
        const char* expected;
    };
    // Ties at the last kept digit go to the even neighbour: 0.00005 gives 0, while 0.00015 gives
    // 0.0002. A float cannot hold 16777217, which is 2^24 + 1, so it is already 16777216 before it
    // reaches the formatter.
    const Case cases[] = {
        {"en_US", static_cast<double>(3.14159f), "3.1416"},
        {"en_US", 2.5, "2.5"},
        {"en_US", 1234567.0, "1,234,567"},
        {"en_US", static_cast<double>(16777217.0f), "16,777,216"},
        {"en_US", 0.00005, "0"},      // half to even at the 4th digit
        {"en_US", 0.00015, "0.0002"},
        {"en_US", -12.5, "-12.5"},
        {"de_DE", 1234.5, "1.234.5"},  // the locale's grouping with the forced "."
        {"de_DE", 0.25, "0.25"},
    };
    for (const auto& c : cases) {
        NumberFormatter formatter;
        formatter.setLocale(Locale(c.locale));
        formatter.setNumberStyle(NumberFormatterStyle::Decimal);
        formatter.setMaximumFractionDigits(4);
        formatter.setDecimalSeparator(".");
        EXPECT_EQ(formatter.stringFromNumber(c.number), c.expected) << c.locale << " " << c.number;
    }
}

TEST(NumberFormatter, StylesDigitsAndSeparators) {
    NumberFormatter formatter;
    formatter.setLocale(Locale("de_DE"));
    EXPECT_EQ(formatter.numberStyle(), NumberFormatterStyle::None);
    // 1234.5 is a tie, and 1234 is its even neighbour.
    EXPECT_EQ(formatter.stringFromNumber(1234.5), "1234");  // no style: integers, no grouping
    formatter.setNumberStyle(NumberFormatterStyle::Decimal);
    // Three digits come from the decimal style itself, so 1234.5678 is rounded to 1.234,568.
    EXPECT_EQ(formatter.maximumFractionDigits(), 3);
    EXPECT_EQ(formatter.stringFromNumber(1234.5678), "1.234,568");
    formatter.setMinimumFractionDigits(2);
    EXPECT_EQ(formatter.stringFromNumber(3.0), "3,00");
    // The minimum goes back to 0 so that the next result, "3,", shows the effect of the separator
    // setting alone.
    formatter.setMinimumFractionDigits(0);
    formatter.setAlwaysShowsDecimalSeparator(true);
    EXPECT_EQ(formatter.stringFromNumber(3.0), "3,");
    formatter.setAlwaysShowsDecimalSeparator(false);
    formatter.setUsesGroupingSeparator(false);
    EXPECT_EQ(formatter.stringFromNumber(1234.0), "1234");
    EXPECT_EQ(formatter.decimalSeparator(), ",");
    formatter.setDecimalSeparator(".");
    EXPECT_EQ(formatter.decimalSeparator(), ".");
    // Passing nothing removes the override, and the locale's comma applies again.
    formatter.setDecimalSeparator(std::nullopt);
    EXPECT_EQ(formatter.decimalSeparator(), ",");
}

TEST(NumberFormatter, NumberValues) {
    NumberFormatter formatter;
    formatter.setLocale(Locale("en_US"));
    formatter.setNumberStyle(NumberFormatterStyle::Decimal);
    EXPECT_EQ(formatter.stringFromNumber(Value(true)), "1");
    // This is 2^53 + 1, which a double would round to ...992. Integers therefore have to be
    // formatted without passing through a double.
    EXPECT_EQ(formatter.stringFromNumber(Value(int64_t{9007199254740993})), "9,007,199,254,740,993");
    // The largest 64-bit unsigned value, which would turn negative if it were handled as signed.
    EXPECT_EQ(formatter.stringFromNumber(Value(uint64_t{18446744073709551615u})), "18,446,744,073,709,551,615");
    EXPECT_EQ(formatter.stringFromNumber(Value(0.5)), "0.5");
    // A string is refused even when its characters are digits; the type of the value decides, not
    // its content.
    EXPECT_FALSE(formatter.stringFromNumber(Value("12")));
    EXPECT_FALSE(formatter.stringFromNumber(Value()));
}

TEST(NumberFormatter, ReadsNumbersBack) {
    struct Case {
        const char* locale;
        const char* text;
        std::optional<Value> expected;
    };
    // The same characters change meaning with the locale: in German "1.234,5" is 1234.5, and
    // "1,2,3" fails because it has two decimal separators. "3,0" reads as the whole number 3, and
    // "12abc" is refused instead of being read as 12.
    const Case cases[] = {
        {"en_US", "42", Value(42)},
        {"en_US", "1,234.5", Value(1234.5)},
        {"en_US", "-0.25", Value(-0.25)},
        {"de_DE", "1.234,5", Value(1234.5)},
        {"de_DE", "3,0", Value(3)},
        {"en_US", "12abc", std::nullopt},
        {"en_US", "abc", std::nullopt},
        {"en_US", "", std::nullopt},
        {"de_DE", "1,2,3", std::nullopt},
    };
    for (const auto& c : cases) {
        NumberFormatter formatter;
        formatter.setLocale(Locale(c.locale));
        formatter.setNumberStyle(NumberFormatterStyle::Decimal);
        auto number = formatter.numberFromString(c.text);
        // Both sides must agree on whether there is a number; this stops the test before
        // *c.expected could be read while empty.
        ASSERT_EQ(number.has_value(), c.expected.has_value()) << c.locale << " \"" << c.text << '"';
        if (!number) continue;
        EXPECT_TRUE(number->sameAs(*c.expected)) << c.text << " read as " << number->stringValue();
    }
}

}  // namespace
}  // namespace ovp
