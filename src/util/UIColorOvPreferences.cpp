// UIColor(OvPreferences): reading and writing colour strings, brightness, the component
// accessors, and their selectors on the runtime class "UIColor".
#include "src/util/UIColorOvPreferences.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/foundation/text/IcuText.h"
#include "platform/foundation/StringReadings.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"

namespace ovp {

namespace {

// Both letter cases are listed because ovp_isValidHexString also takes text that nobody has
// upper-cased. readColorString searches this same set for the offending character after validation
// fails, so that search is certain to find a position as long as both use one set.
constexpr std::string_view kHexDigits = "0123456789ABCDEFabcdef";

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// uppercaseString: full Unicode case mapping (so U+FB00, the "ff" ligature, becomes "FF"),
// with a plain loop for the ASCII text colour strings nearly always are.
std::string upperCased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return out;
    }
    icu::UnicodeString unicode = icutext::fromUtf8(text);
    // The root locale keeps the result independent of the device language; Turkish rules, for
    // example, would turn "i" into a dotted capital.
    unicode.toUpper(icu::Locale::getRoot());
    return icutext::toUtf8(unicode);
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// scanHexInt: of NSScanner: leading white space skipped, an optional "0x" / "0X", then the
// hexadecimal digits; an overflow gives UINT32_MAX. No digits leaves the output (here 0).
uint32_t scanHexInt(std::string_view text) {
    text = readings::skipLeadingWhitespace(text);
    // The size test comes first so that text[2] can be read on the next line.
    const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // The prefix goes only when a digit follows it. In "0xG" it stays, so the loop reads the "0",
    // stops at the "x" and gives 0.
    if (prefixed && hexDigitValue(text[2]) >= 0) {
        text.remove_prefix(2);
    }
    uint64_t value = 0;
    for (char c : text) {
        int digit = hexDigitValue(c);
        if (digit < 0) break;
        // The running value is capped at 2^32, one past the largest result. That keeps value * 16
        // + 15 within 64 bits however long the text is, and still tells an overflow from an exact
        // FFFFFFFF. Once at the cap, further digits leave it there.
        value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(digit), uint64_t{0xFFFFFFFF} + 1);
    }
    return value > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<uint32_t>(value);
}

// The first code point of `text` as UTF-8 (one byte when the text is not well formed there).
std::string firstCharacter(std::string_view text) {
    if (text.empty()) return "";
    auto lead = static_cast<unsigned char>(text[0]);
    // The high bits of the lead byte give the sequence length: 0xC3 >> 5 is 6, so two bytes. A
    // stray continuation byte matches no pattern and counts as one.
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 1;
    if (length > text.size()) length = 1;
    for (size_t i = 1; i < length; ++i) {
        // Setting the length to 1 also ends the loop, since i is already at least 1.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) length = 1;
    }
    return std::string(text.substr(0, length));
}

// The zeros are what nil gives, because no reading takes place then: the writer prints "000000"
// and the brightness is 0.
struct Rgba {
    CGFloat red = 0, green = 0, blue = 0, alpha = 0;
};

// The RGB reading; a colour that cannot give one (or nil) leaves every component at 0.
Rgba rgbaOf(const std::shared_ptr<UIColor>& color) {
    Rgba rgba;
    if (color) color->getRed(&rgba.red, &rgba.green, &rgba.blue, &rgba.alpha);
    return rgba;
}

// A value that is not a string becomes the empty text. The validity selector therefore answers
// true for it, and the component selector answers 0.
std::string textOf(const Value& value) { return value.isString() ? *value.asString() : std::string(); }

// The constant exists for its initialiser, which adds the selectors while the program's static
// objects are being set up. Each lambda only adapts its arguments and forwards to the static
// function of the same name, so both ways of calling share one implementation.
[[maybe_unused]] const bool kRegistered = [] {
    using C = UIColorOvPreferences;
    category<UIColor>()
        .classMethod("ovp_colorFromHexString:",
                     [](const Value& text) {
                         // nil, and anything that is not text, reads as the fallback red.
                         const std::string* string = text.asString();
                         return C::ovp_colorFromHexString(string ? std::optional<std::string_view>(*string)
                                                                 : std::nullopt);
                     })
        .classMethod("ovp_colorComponentFrom:start:length:",
                     [](const Value& text, uint64_t start, uint64_t length) {
                         return C::ovp_colorComponentFrom(textOf(text), start, length);
                     })
        .classMethod("ovp_isValidHexString:",
                     [](const Value& text) { return C::ovp_isValidHexString(textOf(text)); })
        .classMethod("ovp_hexStringFromColor:",
                     [](const std::shared_ptr<UIColor>& color) { return C::ovp_hexStringFromColor(color); })
        .classMethod("ovp_hexStringFromColor:alpha:",
                     [](const std::shared_ptr<UIColor>& color, bool alpha) {
                         return C::ovp_hexStringFromColor(color, alpha);
                     })
        .classMethod("ovp_brightnessOfColor:",
                     [](const std::shared_ptr<UIColor>& color) { return C::ovp_brightnessOfColor(color); })
        .classMethod("ovp_isColorLight:",
                     [](const std::shared_ptr<UIColor>& color) { return C::ovp_isColorLight(color); })
        .method("ovp_red", [](const UIColor& self) { return C::ovp_red(self); })
        .method("ovp_green", [](const UIColor& self) { return C::ovp_green(self); })
        .method("ovp_blue", [](const UIColor& self) { return C::ovp_blue(self); })
        .method("ovp_hue", [](const UIColor& self) { return C::ovp_hue(self); })
        .method("ovp_saturation", [](const UIColor& self) { return C::ovp_saturation(self); })
        .method("ovp_brightness", [](const UIColor& self) { return C::ovp_brightness(self); })
        .method("ovp_alpha", [](const UIColor& self) { return C::ovp_alpha(self); });
    return true;
}();

}  // namespace

// The text is cleaned, split at the colon, validated, counted and only then turned into
// components. An early return leaves the components at the opaque red that Reading starts with,
// while the digits and suffix found so far stay filled in. For example "#80ff0000" gives the
// digits "80FF0000", alpha 128/255 and red 1.
UIColorOvPreferences::Reading UIColorOvPreferences::readColorString(std::optional<std::string_view> text) {
    Reading reading;
    if (!text) {
        reading.problem = Reading::Problem::Missing;
        return reading;
    }
    std::string cleaned;
    cleaned.reserve(text->size());
    for (char c : *text) {
        if (c != '#') cleaned.push_back(c);
    }
    // Upper-casing must come before the digits are counted, because it can change the length:
    // U+FB00 followed by "0000" becomes "FF0000" and passes as six digits.
    cleaned = upperCased(cleaned);

    // This and `rest` are views into `cleaned`, which must not change before the function returns.
    // The reading receives copies.
    std::string_view digits = cleaned;
    size_t colon = digits.find(':');
    if (colon != std::string_view::npos) {
        std::string_view rest = digits.substr(colon + 1);
        digits = digits.substr(0, colon);
        size_t second = rest.find(':');
        reading.hasIgnoredTail = second != std::string_view::npos;
        // Without a second colon `second` is npos and the whole rest is taken; "F00:0.5:x" gives
        // the suffix "0.5".
        reading.suffix = std::string(rest.substr(0, second));
        reading.suffixAlpha = Value(*reading.suffix).floatValue();
    }
    reading.digits = std::string(digits);

    // Validity is judged before the count, so "12G" reports its "G" although three characters
    // would be an accepted length. Passing also proves the digits are ASCII, so the size below is
    // a true character count.
    if (!ovp_isValidHexString(digits)) {
        reading.problem = Reading::Problem::InvalidCharacter;
        reading.invalidCharacter = firstCharacter(digits.substr(digits.find_first_not_of(kHexDigits)));
        return reading;
    }
    // Positions and lengths of alpha, red, green, blue; alpha at npos takes the suffix.
    struct Layout {
        size_t positions[4];
        size_t length;
    };
    // No real position can equal npos, so it can mark the forms that have no alpha digits.
    constexpr size_t kSuffix = std::string_view::npos;
    Layout layout{};
    switch (digits.size()) {
        // In the one-digit forms ovp_colorComponentFrom doubles each digit: "F80" reads as FF, 88
        // and 00, that is 1, 136/255 and 0.
        case 3: layout = {{kSuffix, 0, 1, 2}, 1}; break;
        case 4: layout = {{0, 1, 2, 3}, 1}; break;
        case 6: layout = {{kSuffix, 0, 2, 4}, 2}; break;
        case 8: layout = {{0, 2, 4, 6}, 2}; break;
        // Empty text, or a lone "#", passes the validity test and ends here with zero digits.
        default: reading.problem = Reading::Problem::DigitCount; return reading;
    }
    auto component = [&](size_t position) { return ovp_colorComponentFrom(digits, position, layout.length); };
    reading.red = component(layout.positions[1]);
    reading.green = component(layout.positions[2]);
    reading.blue = component(layout.positions[3]);
    if (layout.positions[0] != kSuffix) {
        reading.alpha = component(layout.positions[0]);
        // "80FF0000:0.5" keeps alpha 128/255, and the flag records that the 0.5 had no effect.
        reading.suffixIgnored = reading.suffix.has_value();
    } else {
        // The suffix is used as read, with no clamping here: "F00:0.5" gives 0.5 and plain "F00"
        // gives 1.
        reading.alpha = reading.suffixAlpha ? static_cast<CGFloat>(*reading.suffixAlpha) : 1.0;
    }
    return reading;
}

// All problems collapse into the same red, so a caller that must tell a bad string from a real
// "FF0000" needs readColorString.
std::shared_ptr<UIColor> UIColorOvPreferences::ovp_colorFromHexString(std::optional<std::string_view> text) {
    Reading reading = readColorString(text);
    if (reading.problem != Reading::Problem::None) return UIColor::redColor();
    return UIColor::colorWithRed(reading.red, reading.green, reading.blue, reading.alpha);
}

CGFloat UIColorOvPreferences::ovp_colorComponentFrom(std::string_view text, size_t start, size_t length) {
    // Indexes count UTF-16 units, as the platform's strings do; ASCII text needs no conversion.
    std::string piece;
    if (isAscii(text)) {
        // The length is compared with what remains after `start`, because start + length could
        // wrap around for huge arguments. A start exactly at the end with length 0 passes and
        // reads as 0.
        if (start > text.size() || length > text.size() - start) return 0;
        piece = std::string(text.substr(start, length));
    } else {
        icu::UnicodeString unicode = icutext::fromUtf8(text);
        const auto units = static_cast<size_t>(unicode.length());
        if (start > units || length > units - start) return 0;
        // The range check above bounds both numbers by ICU's own 32-bit length, so the narrowing
        // loses nothing.
        const auto from = static_cast<int32_t>(start), count = static_cast<int32_t>(length);
        piece = icutext::toUtf8(unicode.tempSubString(from, count));
    }
    // Any length other than 2 is doubled, not just 1: "123" becomes "123123", and the result is
    // then far above 1.
    const std::string full = length == 2 ? piece : piece + piece;
    return scanHexInt(full) / 255.0;
}

bool UIColorOvPreferences::ovp_isValidHexString(std::string_view text) {
    return text.find_first_not_of(kHexDigits) == std::string_view::npos;
}

// For example 0.5 gives 127.5, rounds to 128 and prints as "80"; -0.1 gives -25.5, rounds to -26
// and prints as "ffffffe6".
uint32_t UIColorOvPreferences::writtenComponent(CGFloat component) {
    const double product = component * 255.0;
    // NaN has to leave here: it fails every comparison below and would reach the integer cast,
    // which C++ leaves undefined for it.
    if (std::isnan(product)) return 0;
    // A product beyond float's range becomes an infinity, as the conversion does in hardware.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    // The range is tested first because C++ does not define a double to float conversion whose
    // value lies outside float's range.
    const float single = product > kFloatMax    ? std::numeric_limits<float>::infinity()
                         : product < -kFloatMax ? -std::numeric_limits<float>::infinity()
                                                : static_cast<float>(product);
    const float rounded = std::round(single);  // halves away from zero
    // 2^63 is exact in float; a rounded value at or past it saturates.
    constexpr float kTwoTo63 = 9223372036854775808.0f;
    int64_t whole = 0;
    // The infinities from above also land in these outer branches. The lower test is strict
    // because -2^63 itself fits in 64 bits.
    if (rounded >= kTwoTo63) {
        whole = std::numeric_limits<int64_t>::max();
    } else if (rounded < -kTwoTo63) {
        whole = std::numeric_limits<int64_t>::min();
    } else {
        whole = static_cast<int64_t>(rounded);
    }
    // Taking the low 32 bits turns the upper saturation value into FFFFFFFF and the lower one into
    // 0.
    return static_cast<uint32_t>(static_cast<uint64_t>(whole));
}

std::string UIColorOvPreferences::ovp_hexStringFromColor(const std::shared_ptr<UIColor>& color) {
    return ovp_hexStringFromColor(color, false);
}

std::string UIColorOvPreferences::ovp_hexStringFromColor(const std::shared_ptr<UIColor>& color, bool alpha) {
    const Rgba rgba = rgbaOf(color);
    // "%02x" sets a minimum width, not a maximum, so each of the four components may need eight
    // digits, plus the terminator.
    char buffer[4 * 8 + 1];
    if (alpha) {
        // Alpha goes first to match the eight-digit layout that readColorString accepts.
        std::snprintf(buffer, sizeof buffer, "%02x%02x%02x%02x", writtenComponent(rgba.alpha),
                      writtenComponent(rgba.red), writtenComponent(rgba.green), writtenComponent(rgba.blue));
    } else {
        std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", writtenComponent(rgba.red),
                      writtenComponent(rgba.green), writtenComponent(rgba.blue));
    }
    return upperCased(buffer);
}

double UIColorOvPreferences::ovp_brightnessOfColor(const std::shared_ptr<UIColor>& color) {
    const Rgba rgba = rgbaOf(color);
    // The weights add up to 1000, so white gives 255. Pure green gives 149.685 and counts as
    // light; pure red gives 76.245 and does not.
    return ((rgba.red * 255) * 299 + (rgba.green * 255) * 587 + (rgba.blue * 255) * 114) / 1000;
}

bool UIColorOvPreferences::ovp_isColorLight(const std::shared_ptr<UIColor>& color) {
    // The components are not rounded first: a grey of 0.5 measures 127.5 and is not light,
    // although it is written as "808080".
    return ovp_brightnessOfColor(color) >= 128.0;
}

CGFloat UIColorOvPreferences::ovp_red(const UIColor& self) {
    CGFloat red = 0;
    self.getRed(&red, nullptr, nullptr, nullptr);
    return red;
}

CGFloat UIColorOvPreferences::ovp_green(const UIColor& self) {
    CGFloat green = 0;
    self.getRed(nullptr, &green, nullptr, nullptr);
    return green;
}

CGFloat UIColorOvPreferences::ovp_blue(const UIColor& self) {
    CGFloat blue = 0;
    self.getRed(nullptr, nullptr, &blue, nullptr);
    return blue;
}

CGFloat UIColorOvPreferences::ovp_hue(const UIColor& self) {
    CGFloat hue = 0;
    self.getHue(&hue, nullptr, nullptr, nullptr);
    return hue;
}

CGFloat UIColorOvPreferences::ovp_saturation(const UIColor& self) {
    CGFloat saturation = 0;
    self.getHue(nullptr, &saturation, nullptr, nullptr);
    return saturation;
}

CGFloat UIColorOvPreferences::ovp_brightness(const UIColor& self) {
    CGFloat brightness = 0;
    // This is the HSB brightness, not the weighted sum of ovp_brightnessOfColor: pure blue is 1
    // here and 29.07 there.
    self.getHue(nullptr, nullptr, &brightness, nullptr);
    return brightness;
}

CGFloat UIColorOvPreferences::ovp_alpha(const UIColor& self) {
    CGFloat alpha = 0;
    if (!self.getWhite(nullptr, &alpha)) self.getRed(nullptr, nullptr, nullptr, &alpha);
    return alpha;
}

}  // namespace ovp
