// UIColor(OvPreferences): the worked examples of colour strings in one table, then the edge
// cases of reading (every "#", suffixes, digit counts), writing (single-precision rounding,
// no clamping), brightness, the component accessors, and the selectors on "UIColor".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "platform/runtime/Runtime.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {
namespace {

using C = UIColorOvPreferences;

// Checks the conversion of colour strings to colours and back, along with the brightness, light or
// dark and component values derived from a colour. Most tests walk a table of cases, naming the
// current row with SCOPED_TRACE so that a failure can be traced to it. Text that cannot be read as
// a colour gives opaque red, which the tables spell as 1, 0, 0, 1. Digits that carry alpha put it
// first, both when read and when written. The last test reaches the same functions through
// selectors on the "UIColor" class.
std::shared_ptr<UIColor> rgba(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    return UIColor::colorWithRed(red, green, blue, alpha);
}

// The components start at -9, a value no table expects, so one that getRed leaves unset shows up
// as a mismatch. A failed ASSERT here leaves only this helper, and the calling loop goes on to its
// next row. Comparison is to within a few units in the last place of a double, so expected values
// have to be worked out in double, as in 149 / 255.0.
void expectComponents(const std::shared_ptr<UIColor>& color, CGFloat red, CGFloat green, CGFloat blue,
                      CGFloat alpha) {
    ASSERT_TRUE(color);
    CGFloat r = -9, g = -9, b = -9, a = -9;
    ASSERT_TRUE(color->getRed(&r, &g, &b, &a));
    EXPECT_DOUBLE_EQ(r, red);
    EXPECT_DOUBLE_EQ(g, green);
    EXPECT_DOUBLE_EQ(b, blue);
    EXPECT_DOUBLE_EQ(a, alpha);
}

// The null check has to come first because the next line dereferences the colour, both to compare
// it and to describe it on failure.
void expectFallbackRed(const std::shared_ptr<UIColor>& color) {
    ASSERT_TRUE(color);
    EXPECT_TRUE(color->isEqual(*UIColor::redColor())) << color->description();
}

TEST(UIColorOvPreferences, WorkedExamples) {
    // An empty optional means that the row makes no claim and the check is skipped. Rows are
    // filled by position, so a new field belongs at the end with a default, as fallback has, or
    // every row must change.
    struct Example {
        const char* name;
        std::shared_ptr<UIColor> color;
        CGFloat red, green, blue, alpha;
        std::optional<double> brightness;
        std::optional<bool> light;
        std::optional<std::string> written, writtenWithAlpha;
        bool fallback = false;
    };
    const auto read = [](const char* text) { return C::ovp_colorFromHexString(text); };
    // Brightness is 0.299 red + 0.587 green + 0.114 blue on a 0 to 255 scale: #FF9500 gives 76.245
    // + 87.463 + 0 = 163.708. The two greys sit on either side of the light limit, 128 being light
    // and 127 not. Three or four digits are doubled one by one, so 8F00 becomes 88FF0000 with
    // alpha 0x88. A suffix of 0.5 is written as 80, because 127.5 rounds up to 128. The colours
    // are made while this table is built, before any row name is in scope.
    const Example examples[] = {
        {"#FF9500", read("#FF9500"), 1.0, 149 / 255.0, 0.0, 1.0, 163.708, true, "FF9500", "FFFF9500"},
        {"5856D6", read("5856D6"), 88 / 255.0, 86 / 255.0, 214 / 255.0, 1.0, 101.19, false, "5856D6", {}},
        {"#808080", read("#808080"), 128 / 255.0, 128 / 255.0, 128 / 255.0, 1.0, 128.0, true, "808080", {}},
        {"#7F7F7F", read("#7F7F7F"), 127 / 255.0, 127 / 255.0, 127 / 255.0, 1.0, 127.0, false, "7F7F7F", {}},
        {"F80", read("F80"), 1.0, 0x88 / 255.0, 0.0, 1.0, {}, {}, "FF8800", {}},
        {"8F00", read("8F00"), 1.0, 0.0, 0.0, 0x88 / 255.0, {}, {}, {}, "88FF0000"},
        {"#80FF0000", read("#80FF0000"), 1.0, 0.0, 0.0, 128 / 255.0, {}, {}, {}, "80FF0000"},
        {"#FF0000:0.5", read("#FF0000:0.5"), 1.0, 0.0, 0.0, 0.5, {}, {}, {}, "80FF0000"},
        {"80FF0000:0.2", read("80FF0000:0.2"), 1.0, 0.0, 0.0, 128 / 255.0, {}, {}, {}, {}},
        {"#12345", read("#12345"), 1, 0, 0, 1, {}, {}, {}, {}, true},
        {"GG0000", read("GG0000"), 1, 0, 0, 1, {}, {}, {}, {}, true},
        {"missing argument", C::ovp_colorFromHexString(std::nullopt), 1, 0, 0, 1, {}, {}, {}, {}, true},
        {"written colour", rgba(1.0, 0.5, 0.25, 0.2), 1.0, 0.5, 0.25, 0.2, {}, {}, "FF8040", "33FF8040"},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(example.name);
        // Fallback rows are checked twice: for equality with the platform's red, then for the
        // components listed in the row.
        if (example.fallback) expectFallbackRed(example.color);
        expectComponents(example.color, example.red, example.green, example.blue, example.alpha);
        if (example.brightness) {
            EXPECT_DOUBLE_EQ(C::ovp_brightnessOfColor(example.color), *example.brightness);
        }
        // This asks whether the row has an expectation, not whether the colour is light; a row
        // that expects false is still checked.
        if (example.light) {
            EXPECT_EQ(C::ovp_isColorLight(example.color), *example.light);
        }
        if (example.written) {
            EXPECT_EQ(C::ovp_hexStringFromColor(example.color), *example.written);
        }
        if (example.writtenWithAlpha) {
            EXPECT_EQ(C::ovp_hexStringFromColor(example.color, true), *example.writtenWithAlpha);
        }
    }
}

TEST(UIColorOvPreferences, ReadingEdgeCases) {
    struct Case {
        const char* text;
        CGFloat red, green, blue, alpha;
    };
    const CGFloat x88 = 0x88 / 255.0;
    // Text without digits falls back whole, so ":0.5" keeps alpha 1 and its suffix has no effect.
    // A suffix with no number in it, as in "FFF:", reads as alpha 0. The 0.2 row needs the float
    // cast because 0.2f widens to about 0.200000003, too far from the double 0.2 to compare equal,
    // while 0.5, 0.25 and 0.75 are exact in both. Literals with byte escapes are split because a
    // \x escape swallows every hex digit after it, so "\x80" followed directly by 00 would be a
    // different character.
    const Case cases[] = {
        // Zero digits: valid characters, but no colour.
        {"", 1, 0, 0, 1},
        {"###", 1, 0, 0, 1},
        {":0.5", 1, 0, 0, 1},
        // Every "#", wherever it stands; either case.
        {"##F#F#F", 1, 1, 1, 1},
        {"ff9500", 1, 149 / 255.0, 0, 1},
        {"#aBc", 0xAA / 255.0, 0xBB / 255.0, 0xCC / 255.0, 1},
        // Counts other than 3, 4, 6, 8; any character outside the digits.
        {"12", 1, 0, 0, 1},
        {"12345", 1, 0, 0, 1},
        {"1234567", 1, 0, 0, 1},
        {"123456789", 1, 0, 0, 1},
        {"FF 000", 1, 0, 0, 1},
        {" FFF", 1, 0, 0, 1},
        {"0xFFF", 1, 0, 0, 1},
        {"F:F:F", 1, 0, 0, 1},
        // The suffix: floatValue's reading, unclamped, only the first one counts.
        {"FFF:", 1, 1, 1, 0},
        {"FFF:abc", 1, 1, 1, 0},
        {"FFF:0.5:9", 1, 1, 1, 0.5},
        {"FFF: 0.25xyz", 1, 1, 1, 0.25},
        {"FFF:.5", 1, 1, 1, 0.5},
        {"FFF:1.5", 1, 1, 1, 1.5},
        {"FFF:-2", 1, 1, 1, -2},
        {"FFF:0.2", 1, 1, 1, static_cast<double>(0.2f)},  // read in single precision
        {"FFF:5e-1", 1, 1, 1, 0.5},
        {"000000:0.75", 0, 0, 0, 0.75},
        // The 4- and 8-digit forms' alpha wins over a suffix.
        {"8F00:0.1", 1, 0, 0, x88},
        {"00FFFFFF:1", 1, 1, 1, 0},
        // Upper-casing maps the "ff" ligature to two digits, as the platform's does.
        {"00" "\xEF\xAC\x80" "00", 0, 1, 0, 1},
        {"\xEF\xAC\x80" "0", 1, 1, 0, 1},
        {"\xC3\xA9" "FF", 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Components alone cannot tell the fallback from a red that was really read; the problem
        // field checked in the next test makes that distinction.
        expectComponents(C::ovp_colorFromHexString(c.text), c.red, c.green, c.blue, c.alpha);
    }
}

TEST(UIColorOvPreferences, ReadingExplainsItself) {
    using Problem = C::Reading::Problem;
    // The invalid character is a string because one character may take several UTF-8 bytes.
    struct Case {
        std::optional<std::string> text;
        Problem problem;
        std::string digits, invalidCharacter;
        std::optional<std::string> suffix;
        bool suffixIgnored, hasIgnoredTail;
    };
    // Digits are reported after every "#" is removed and the text upper-cased, even when they are
    // unusable: "#gg0000" yields "GG0000" and the offending "G". For the same reason é comes back
    // as É, whole and not as a single byte. The suffix is kept when the digit count is wrong, but
    // counts as ignored only where the digits supply the alpha, as in "80FF0000:0.2". In
    // "#FFF:0.5:9" the ignored tail is what follows the second colon.
    const Case cases[] = {
        {std::nullopt, Problem::Missing, "", "", {}, false, false},
        {"#gg0000", Problem::InvalidCharacter, "GG0000", "G", {}, false, false},
        {"12\xC3\xA9", Problem::InvalidCharacter, "12\xC3\x89", "\xC3\x89", {}, false, false},
        {"#12345:0.5", Problem::DigitCount, "12345", "", "0.5", false, false},
        {"#FFF:0.5:9", Problem::None, "FFF", "", "0.5", false, true},
        {"80FF0000:0.2", Problem::None, "80FF0000", "", "0.2", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(nil)"));
        C::Reading reading = C::readColorString(c.text);
        EXPECT_EQ(reading.problem, c.problem);
        EXPECT_EQ(reading.digits, c.digits);
        EXPECT_EQ(reading.invalidCharacter, c.invalidCharacter);
        EXPECT_EQ(reading.suffix, c.suffix);
        EXPECT_EQ(reading.suffixIgnored, c.suffixIgnored);
        EXPECT_EQ(reading.hasIgnoredTail, c.hasIgnoredTail);
    }
}

// Validation looks only at the characters. The empty string passes because it holds no bad one,
// and 22 digits pass although no colour has that many. "#" and ":" are refused here even though
// the colour reader accepts them.
TEST(UIColorOvPreferences, Validation) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},   {"0123456789ABCDEFabcdef", true}, {"#FFF", false}, {"FFF:0.5", false},
        {"G", false}, {"FF FF", false},                 {"\xC3\xA9", false},
    };
    for (const auto& [text, valid] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(C::ovp_isValidHexString(text), valid);
    }
    // The explicit length of 5 keeps the zero byte and the two digits after it; without it the
    // string would end at "FF" and be valid.
    EXPECT_FALSE(C::ovp_isValidHexString(std::string("FF\0FF", 5)));
}

TEST(UIColorOvPreferences, ComponentFromSubstring) {
    struct Case {
        const char* text;
        size_t start, length;
        CGFloat expected;
    };
    // Added to a start of 1 this length wraps round to 0, so a range check written as start +
    // length would wrongly accept it. The expected result is 0, as for other ranges outside the
    // text.
    const size_t huge = std::numeric_limits<size_t>::max();
    // Exactly two digits are used as they stand, and other lengths are written twice before the
    // scan: "8" becomes 88, and "ABC" becomes ABCABC, which is still divided by 255 and so lands
    // far above 1. Nine digits doubled make eighteen, which is where the 32-bit ceiling shows. é
    // takes two bytes in UTF-8 but one UTF-16 unit, so index 1 is the "F" after it.
    const Case cases[] = {
        {"F", 0, 1, 1.0},
        {"A8C", 1, 1, 0x88 / 255.0},
        {"FF80", 2, 2, 0x80 / 255.0},
        {"ABC", 0, 3, 0xABCABC / 255.0},       // any length but 2 is doubled
        {"FFFFFFFFF", 0, 9, 0xFFFFFFFF / 255.0},  // the scan saturates at 32 bits
        {"FF", 0, 0, 0.0},
        {"FF", 1, 2, 0.0},  // outside the text
        {"FF", 3, 0, 0.0},
        {"FF", 1, huge, 0.0},
        {"ZZ", 0, 2, 0.0},
        {"\xC3\xA9" "F", 1, 1, 1.0},  // indexes count UTF-16 units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + "+" + std::to_string(c.length));
        EXPECT_DOUBLE_EQ(C::ovp_colorComponentFrom(c.text, c.start, c.length), c.expected);
    }
}

TEST(UIColorOvPreferences, WritingRoundsInSinglePrecisionWithoutClamping) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::shared_ptr<UIColor> color;
        const char* written;
        const char* writtenWithAlpha;
    };
    // Each component is multiplied by 255, rounded with halves going away from zero, and printed
    // with at least two hex digits, so one out of range makes the string longer. 2.0 gives 510,
    // printed 1FE; -0.2 gives -51, printed as FFFFFFCD; -0.5 / 255 rounds to -1, printed as
    // FFFFFFFF. Floats near 127 lie about 0.0000076 apart, which is why 127.499999 becomes 127.5.
    // Not a number and minus infinity print 00, plus infinity FFFFFFFF. A nil colour has alpha 00
    // as well, not FF.
    const Case cases[] = {
        {"a half is 127.5 and rounds up", rgba(0.5, 0.5, 0.5, 0.5), "808080", "80808080"},
        // 127.499999 is 127.5 in single precision, so it rounds up too.
        {"single precision first", rgba(127.499999 / 255, 0, 0, 1), "800000", "FF800000"},
        {"just under a half", rgba(127.4 / 255, 0, 0, 1), "7F0000", "FF7F0000"},
        {"above one", rgba(2.0, 1.0, 0.0, 1.5), "1FEFF00", "17F1FEFF00"},
        {"negative", rgba(-0.2, 0.0, -0.5 / 255, 1), "FFFFFFCD00FFFFFFFF", "FFFFFFFFCD00FFFFFFFF"},
        {"not a number and infinities", rgba(nan, inf, -inf, 0), "00FFFFFFFF00", "0000FFFFFFFF00"},
        {"grey scale", UIColor::colorWithWhite(0.25, 1), "404040", "FF404040"},
        {"nil", nullptr, "000000", "00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(C::ovp_hexStringFromColor(c.color), c.written);
        // Leaving the alpha argument out has to mean the same as passing false.
        EXPECT_EQ(C::ovp_hexStringFromColor(c.color, false), c.written);
        EXPECT_EQ(C::ovp_hexStringFromColor(c.color, true), c.writtenWithAlpha);
    }
    // Alpha first when asked; a negative alpha prints its 32-bit pattern too.
    EXPECT_EQ(C::ovp_hexStringFromColor(rgba(-0.2, 0, 0, -0.2), true), "FFFFFFCDFFFFFFCD0000");

    // Every byte written and read back is the same byte: writing is stable.
    for (int byte = 0; byte <= 255; ++byte) {
        char expected[16];
        // The text runs alpha, red, green, blue, while rgba below takes alpha last. For byte 3 the
        // string is 03FC0301: alpha 3, red 252, green 3 and blue 1, since the halving drops the
        // remainder.
        std::snprintf(expected, sizeof expected, "%02X%02X%02X%02X", byte, 255 - byte, byte, byte / 2);
        auto color = rgba((255 - byte) / 255.0, byte / 255.0, (byte / 2) / 255.0, byte / 255.0);
        std::string written = C::ovp_hexStringFromColor(color, true);
        // ASSERT stops at the first byte that fails, so a single rounding mistake does not report
        // up to 256 times.
        ASSERT_EQ(written, expected);
        ASSERT_EQ(C::ovp_hexStringFromColor(C::ovp_colorFromHexString(written), true), written);
        expectComponents(C::ovp_colorFromHexString(written), (255 - byte) / 255.0, byte / 255.0,
                         (byte / 2) / 255.0, byte / 255.0);
    }
}

TEST(UIColorOvPreferences, BrightnessUsesUnroundedComponents) {
    struct Case {
        const char* name;
        std::shared_ptr<UIColor> color;
        double brightness;
        bool light;
    };
    // Rounding to bytes first would change an answer: 0.5 grey writes as 808080, which reads back
    // as 128 and is light, but the colour itself measures 127.5 and is not. Pure green shows its
    // weight alone, 0.587 * 255 = 149.685.
    const Case cases[] = {
        {"a half measures 127.5 though it writes as 80", rgba(0.5, 0.5, 0.5, 1), 127.5, false},
        {"white", UIColor::whiteColor(), 255, true},
        {"grey scale", UIColor::colorWithWhite(128 / 255.0, 1), 128, true},
        {"alpha plays no part", rgba(1, 1, 1, 0), 255, true},
        {"pure green", rgba(0, 1, 0, 1), 149.685, true},
        {"nil", nullptr, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(C::ovp_brightnessOfColor(c.color), c.brightness);
        EXPECT_EQ(C::ovp_isColorLight(c.color), c.light);
    }
}

TEST(UIColorOvPreferences, ComponentAccessors) {
    struct Case {
        const char* name;
        std::shared_ptr<UIColor> color;
        CGFloat red, green, blue, hue, saturation, brightness, alpha;
    };
    const CGFloat orangeGreen = 149 / 255.0;
    // Hue runs from 0 to 1 in sixths of the circle. For 5856D6 blue is the largest part and the
    // spread is 214 - 86 = 128, so hue is (4 + 2 / 128) / 6, about 0.669, and saturation is 128 /
    // 214. Brightness here is simply the largest component, unlike the weighted 0 to 255 measure
    // tested above. A grey has no spread, so its hue and saturation are both 0.
    const Case cases[] = {
        {"#FF9500", C::ovp_colorFromHexString("#FF9500"), 1, orangeGreen, 0, orangeGreen / 6, 1, 1, 1},
        {"#80FF0000", C::ovp_colorFromHexString("#80FF0000"), 1, 0, 0, 0, 1, 1, 128 / 255.0},
        {"5856D6", C::ovp_colorFromHexString("5856D6:0.25"), 88 / 255.0, 86 / 255.0, 214 / 255.0,
         (4 + (88 - 86) / 128.0) / 6, 128 / 214.0, 214 / 255.0, 0.25},
        {"grey scale", UIColor::colorWithWhite(0.25, 0.5), 0.25, 0.25, 0.25, 0, 0, 0.25, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UIColor& color = *c.color;
        // Hue and saturation come out of several divisions, so a small absolute tolerance is used
        // in place of the stricter double comparison.
        constexpr double kClose = 1e-12;
        EXPECT_NEAR(C::ovp_red(color), c.red, kClose);
        EXPECT_NEAR(C::ovp_green(color), c.green, kClose);
        EXPECT_NEAR(C::ovp_blue(color), c.blue, kClose);
        EXPECT_NEAR(C::ovp_hue(color), c.hue, kClose);
        EXPECT_NEAR(C::ovp_saturation(color), c.saturation, kClose);
        EXPECT_NEAR(C::ovp_brightness(color), c.brightness, kClose);
        EXPECT_NEAR(C::ovp_alpha(color), c.alpha, kClose);
        // The same through the selectors on the colour.
        const char* selectors[] = {"ovp_red", "ovp_green", "ovp_blue", "ovp_hue",
                                   "ovp_saturation", "ovp_brightness", "ovp_alpha"};
        // The order must match the selector names above, since the loop pairs the two arrays by
        // index.
        const CGFloat expected[] = {c.red, c.green, c.blue, c.hue, c.saturation, c.brightness, c.alpha};
        for (size_t i = 0; i < std::size(selectors); ++i) {
            EXPECT_NEAR(c.color->performSelector(selectors[i]).doubleValue(), expected[i], kClose)
                << selectors[i];
        }
    }
}

TEST(UIColorOvPreferences, ClassMethodsAnswerByName) {
    Class* uiColor = Class::named("UIColor");
    // A failed lookup has to end the test here, because every later line goes through this
    // pointer.
    ASSERT_TRUE(uiColor);

    // By name, arguments and results travel as Value, so the colour has to be unpacked with
    // objectAs before its components can be checked.
    auto color = uiColor->performSelector("ovp_colorFromHexString:", "F80").objectAs<UIColor>();
    expectComponents(color, 1, 0x88 / 255.0, 0, 1);
    // nil, and a value that is not text, read as the fallback red.
    expectFallbackRed(uiColor->performSelector("ovp_colorFromHexString:", Value()).objectAs<UIColor>());
    const Value number(int64_t{0xFF0000});
    expectFallbackRed(uiColor->performSelector("ovp_colorFromHexString:", number).objectAs<UIColor>());

    EXPECT_EQ(uiColor->performSelector("ovp_hexStringFromColor:", color).stringValue(), "FF8800");
    EXPECT_EQ(uiColor->performSelector("ovp_hexStringFromColor:alpha:", color, true).stringValue(), "FFFF8800");
    EXPECT_EQ(uiColor->performSelector("ovp_hexStringFromColor:alpha:", color, false).stringValue(), "FF8800");
    // F80 is FF8800, so this is 0.299 * 255 + 0.587 * 136 = 76.245 + 79.832.
    EXPECT_DOUBLE_EQ(uiColor->performSelector("ovp_brightnessOfColor:", color).doubleValue(), 156.077);
    EXPECT_TRUE(uiColor->performSelector("ovp_isColorLight:", color).boolValue());
    EXPECT_TRUE(uiColor->performSelector("ovp_isValidHexString:", "abc").boolValue());
    EXPECT_FALSE(uiColor->performSelector("ovp_isValidHexString:", "#abc").boolValue());
    EXPECT_DOUBLE_EQ(
        uiColor->performSelector("ovp_colorComponentFrom:start:length:", "A8C", int64_t{1}, int64_t{1})
            .doubleValue(),
        0x88 / 255.0);
}

}  // namespace
}  // namespace ovp
