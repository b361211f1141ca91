// UIColor(OvPreferences): the one reader and writer of colour strings for the whole library,
// the lightness measure, and one-component accessors of a colour. Every Part that turns a
// property into a colour, or a colour into a property, comes through here.
//
// A colour string is hexadecimal text: every "#" is dropped, the text is upper-cased, and an
// optional ":" suffix gives the alpha of the 3- and 6-digit forms (RGB, RRGGBB); the 4- and
// 8-digit forms (ARGB, AARRGGBB) carry their own alpha. Unreadable text silently becomes
// opaque red. The writer prints "%02x" per component (alpha first when asked), upper-cased,
// rounding component x 255 in single precision, halves away from zero, without clamping.
//
// The operations are also methods of the runtime class "UIColor", under their selectors
// ("ovp_colorFromHexString:", "ovp_red", ...), for callers that reach them by name. Nothing
// here keeps state; every function may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/drawing/UIColor.h"

namespace ovp {

class UIColorOvPreferences {
public:
    // How a colour string read, step by step, for tools that explain a reading; the library's
    // own callers use ovp_colorFromHexString.
    struct Reading {
        enum class Problem {
            None,
            Missing,           // no text at all (nil)
            InvalidCharacter,  // the digit part holds a character that is not a hexadecimal digit
            DigitCount,        // the digit part is valid but has a count other than 3, 4, 6 or 8
        };
        Problem problem = Problem::None;
        std::string digits;                // the digit part, "#" removed and upper-cased
        std::string invalidCharacter;      // the first offending character (UTF-8), for InvalidCharacter
        std::optional<std::string> suffix;  // the text between the first and a second ":", when present
        std::optional<float> suffixAlpha;  // the suffix read with floatValue
        bool suffixIgnored = false;        // a suffix beside 4 or 8 digits: the digits' alpha wins
        bool hasIgnoredTail = false;       // a second ":" was present; what follows it is ignored
        // The components of the resulting colour (the fallback red when problem != None).
        CGFloat red = 1, green = 0, blue = 0, alpha = 1;
    };
    static Reading readColorString(std::optional<std::string_view> text);

    // ovp_colorFromHexString: the colour the text names; opaque red for nil, for a digit part
    // with any other character than hexadecimal digits, and for a digit count other than 3,
    // 4, 6 or 8.
    static std::shared_ptr<UIColor> ovp_colorFromHexString(std::optional<std::string_view> text);

    // ovp_colorComponentFrom:start:length: the substring at [start, start + length) in UTF-16
    // units (doubled unless its length is exactly 2) scanned as a hexadecimal unsigned 32-bit
    // integer and divided by 255. A range outside the text, or text without hexadecimal
    // digits, reads as 0 (the platform would raise or leave its output unset).
    static CGFloat ovp_colorComponentFrom(std::string_view text, size_t start, size_t length);

    // ovp_isValidHexString: no character outside "0123456789ABCDEFabcdef" (the empty text is valid).
    static bool ovp_isValidHexString(std::string_view text);

    // ovp_hexStringFromColor: RRGGBB. ovp_hexStringFromColor:alpha: AARRGGBB when `alpha` is
    // set. A colour without RGB components (or nil) writes its components as 0.
    static std::string ovp_hexStringFromColor(const std::shared_ptr<UIColor>& color);
    static std::string ovp_hexStringFromColor(const std::shared_ptr<UIColor>& color, bool alpha);

    // The writer's number for one component: component x 255 taken to single precision and
    // rounded halves away from zero, as the 32-bit value "%02x" prints (a negative number
    // therefore prints as its two's complement, as on a device). NaN writes 0; a value beyond
    // the 64-bit range saturates before its low 32 bits are taken.
    static uint32_t writtenComponent(CGFloat component);

    // ovp_brightnessOfColor: ((r x 255) x 299 + (g x 255) x 587 + (b x 255) x 114) / 1000, on the
    // unrounded RGB components; 0 for a colour without RGB components (or nil).
    static double ovp_brightnessOfColor(const std::shared_ptr<UIColor>& color);
    // ovp_isColorLight: brightness of 128.0 or more.
    static bool ovp_isColorLight(const std::shared_ptr<UIColor>& color);

    // The instance accessors, the colour first. RGB from getRed:green:blue:alpha:, HSB from
    // getHue:saturation:brightness:alpha:; a reading the colour cannot give answers 0.
    static CGFloat ovp_red(const UIColor& self);
    static CGFloat ovp_green(const UIColor& self);
    static CGFloat ovp_blue(const UIColor& self);
    static CGFloat ovp_hue(const UIColor& self);
    static CGFloat ovp_saturation(const UIColor& self);
    static CGFloat ovp_brightness(const UIColor& self);
    // The alpha through getWhite:alpha:. An RGB colour answers NO to that query on the
    // platform, so its alpha comes from getRed:green:blue:alpha: instead; 0 when neither answers.
    static CGFloat ovp_alpha(const UIColor& self);
};

}  // namespace ovp
