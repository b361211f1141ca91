// NumberFormatter: NSNumberFormatter on ICU, in the two styles the library uses: none
// (integers, no grouping) and decimal (the locale's grouping, at most 3 fraction digits
// unless set otherwise, half-even rounding). Fraction digits, an always-shown decimal
// separator and the separators themselves can be set; everything else follows the locale.
// Safe to use from several threads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/text/Locale.h"
#include "platform/foundation/text/LockedSettings.h"
#include "platform/foundation/Value.h"

namespace ovp {

enum class NumberFormatterStyle { None = 0, Decimal = 1 };

enum class NumberFormatterRoundingMode { Ceiling = 0, Floor = 1, Down = 2, Up = 3, HalfEven = 4, HalfDown = 5, HalfUp = 6 };

class NumberFormatter {
public:
    NumberFormatter();  // style none, the current locale
    ~NumberFormatter();
    NumberFormatter(const NumberFormatter&) = delete;
    NumberFormatter& operator=(const NumberFormatter&) = delete;

    NumberFormatterStyle numberStyle() const;
    // Resets the fraction digits and grouping to the style's defaults, as Foundation does.
    void setNumberStyle(NumberFormatterStyle style);

    Locale locale() const;
    void setLocale(const Locale& locale);

    int minimumFractionDigits() const;
    void setMinimumFractionDigits(int digits);
    int maximumFractionDigits() const;
    void setMaximumFractionDigits(int digits);
    bool alwaysShowsDecimalSeparator() const;
    void setAlwaysShowsDecimalSeparator(bool shows);
    bool usesGroupingSeparator() const;
    void setUsesGroupingSeparator(bool uses);
    NumberFormatterRoundingMode roundingMode() const;
    void setRoundingMode(NumberFormatterRoundingMode mode);

    // The locale's separators unless set; setting nothing goes back to the locale's.
    std::string decimalSeparator() const;
    void setDecimalSeparator(std::optional<std::string> separator);
    std::string groupingSeparator() const;
    void setGroupingSeparator(std::optional<std::string> separator);

    // A number Value (boolean, integer or real) as text; nothing for any other kind.
    std::optional<std::string> stringFromNumber(const Value& number) const;
    std::string stringFromNumber(double number) const;

    // The whole text read as a number: an integer Value when it is integral and fits,
    // otherwise a real; nothing when the text is not a number in this format.
    std::optional<Value> numberFromString(std::string_view text) const;

private:
    struct Engine;  // the ICU formatter, kept out of this header
    Engine& engineLocked() const;

    LockedSettings<Engine> settings_;
    NumberFormatterStyle style_ = NumberFormatterStyle::None;
    Locale locale_;
    int minimumFractionDigits_ = 0;
    int maximumFractionDigits_ = 0;
    bool alwaysShowsDecimalSeparator_ = false;
    bool usesGroupingSeparator_ = false;
    NumberFormatterRoundingMode roundingMode_ = NumberFormatterRoundingMode::HalfEven;
    std::optional<std::string> decimalSeparator_;
    std::optional<std::string> groupingSeparator_;
    // Built on first use after a change.
};

}  // namespace ovp
