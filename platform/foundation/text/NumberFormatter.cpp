// NSNumberFormatter on ICU (see NumberFormatter.h).
#include "platform/foundation/text/NumberFormatter.h"

#include "platform/foundation/text/IcuText.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/unistr.h>

namespace ovp {

using icutext::fromUtf8;
using icutext::toUtf8;

// Formats and parses numbers through an ICU DecimalFormat that is built lazily from the stored
// settings. Setters change fields under the lock of settings_ and drop the engine; the next format
// or parse call takes the same lock, and engineLocked rebuilds it. ICU symbols and grouping come
// from the locale first, then the formatter's own separators, digits and rounding are laid over
// them. Because one lock covers both settings and engine, a conversion never sees a half-applied
// change.
struct NumberFormatter::Engine {
    std::unique_ptr<icu::DecimalFormat> format;
};

namespace {

icu::DecimalFormat::ERoundingMode icuRounding(NumberFormatterRoundingMode mode) {
    switch (mode) {
    case NumberFormatterRoundingMode::Ceiling: return icu::DecimalFormat::kRoundCeiling;
    case NumberFormatterRoundingMode::Floor: return icu::DecimalFormat::kRoundFloor;
    case NumberFormatterRoundingMode::Down: return icu::DecimalFormat::kRoundDown;
    case NumberFormatterRoundingMode::Up: return icu::DecimalFormat::kRoundUp;
    case NumberFormatterRoundingMode::HalfEven: return icu::DecimalFormat::kRoundHalfEven;
    case NumberFormatterRoundingMode::HalfDown: return icu::DecimalFormat::kRoundHalfDown;
    case NumberFormatterRoundingMode::HalfUp: return icu::DecimalFormat::kRoundHalfUp;
    }
    // Reached only by a value outside the enumerators, which a cast can produce; it rounds
    // half-even like the default setting.
    return icu::DecimalFormat::kRoundHalfEven;
}

}  // namespace

NumberFormatter::NumberFormatter() : locale_(Locale::currentLocale()) {}

// Defined here because destroying settings_ needs the complete Engine, which the header only
// declares.
NumberFormatter::~NumberFormatter() = default;

NumberFormatterStyle NumberFormatter::numberStyle() const { return settings_.read(style_); }

// Overwrites digits and grouping set before, so callers choose the style first and adjust
// afterwards. Rounding, separators and the always-shown decimal separator are left as they are.
void NumberFormatter::setNumberStyle(NumberFormatterStyle style) {
    settings_.change([&] {
        style_ = style;
        minimumFractionDigits_ = 0;
        maximumFractionDigits_ = style == NumberFormatterStyle::Decimal ? 3 : 0;
        usesGroupingSeparator_ = style == NumberFormatterStyle::Decimal;
    });
}

Locale NumberFormatter::locale() const { return settings_.read(locale_); }

// Separators set explicitly still win over those of the new locale.
void NumberFormatter::setLocale(const Locale& locale) { settings_.set(locale_, locale); }

int NumberFormatter::minimumFractionDigits() const { return settings_.read(minimumFractionDigits_); }

void NumberFormatter::setMinimumFractionDigits(int digits) {
    settings_.change([&] {
        // Negative counts become 0. The minimum may not exceed the maximum, so the other bound
        // gives way: with a maximum of 3, setting a minimum of 5 makes both 5.
        minimumFractionDigits_ = std::max(0, digits);
        if (maximumFractionDigits_ < minimumFractionDigits_) maximumFractionDigits_ = minimumFractionDigits_;
    });
}

int NumberFormatter::maximumFractionDigits() const { return settings_.read(maximumFractionDigits_); }

void NumberFormatter::setMaximumFractionDigits(int digits) {
    settings_.change([&] {
        maximumFractionDigits_ = std::max(0, digits);
        // The same rule from the other side: with a minimum of 2, setting a maximum of 0 lowers
        // both to 0.
        if (minimumFractionDigits_ > maximumFractionDigits_) minimumFractionDigits_ = maximumFractionDigits_;
    });
}

bool NumberFormatter::alwaysShowsDecimalSeparator() const { return settings_.read(alwaysShowsDecimalSeparator_); }

void NumberFormatter::setAlwaysShowsDecimalSeparator(bool shows) {
    settings_.set(alwaysShowsDecimalSeparator_, shows);
}

bool NumberFormatter::usesGroupingSeparator() const { return settings_.read(usesGroupingSeparator_); }

void NumberFormatter::setUsesGroupingSeparator(bool uses) { settings_.set(usesGroupingSeparator_, uses); }

NumberFormatterRoundingMode NumberFormatter::roundingMode() const { return settings_.read(roundingMode_); }

void NumberFormatter::setRoundingMode(NumberFormatterRoundingMode mode) { settings_.set(roundingMode_, mode); }

std::string NumberFormatter::decimalSeparator() const {
    // Two fields are read here, so the lock is held across both instead of going through
    // settings_.read, which covers one.
    std::lock_guard lock(settings_.mutex());
    return decimalSeparator_.value_or(locale_.decimalSeparator());
}

void NumberFormatter::setDecimalSeparator(std::optional<std::string> separator) {
    settings_.set(decimalSeparator_, std::move(separator));
}

std::string NumberFormatter::groupingSeparator() const {
    std::lock_guard lock(settings_.mutex());
    return groupingSeparator_.value_or(locale_.groupingSeparator());
}

void NumberFormatter::setGroupingSeparator(std::optional<std::string> separator) {
    settings_.set(groupingSeparator_, std::move(separator));
}

// The caller must already hold the lock of settings_, which is not recursive. The reference is
// good only while that lock is held, since any setter may destroy the engine afterwards.
NumberFormatter::Engine& NumberFormatter::engineLocked() const {
    std::unique_ptr<Engine>& cached = settings_.engine();
    if (cached) return *cached;
    cached = std::make_unique<Engine>();
    icu::Locale locale(locale_.localeIdentifier().c_str());
    UErrorCode status = U_ZERO_ERROR;
    auto symbols = std::make_unique<icu::DecimalFormatSymbols>(locale, status);
    if (U_FAILURE(status)) {
        // ICU calls do nothing when handed a failed status, so it has to be cleared before each
        // new attempt.
        status = U_ZERO_ERROR;
        symbols = std::make_unique<icu::DecimalFormatSymbols>(icu::Locale::getRoot(), status);
    }
    if (decimalSeparator_) {
        symbols->setSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, fromUtf8(*decimalSeparator_));
        // ICU keeps separate separators for currency patterns; both are set so the override holds
        // whichever kind the pattern uses.
        symbols->setSymbol(icu::DecimalFormatSymbols::kMonetarySeparatorSymbol, fromUtf8(*decimalSeparator_));
    }
    if (groupingSeparator_) {
        symbols->setSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, fromUtf8(*groupingSeparator_));
        symbols->setSymbol(icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol,
                           fromUtf8(*groupingSeparator_));
    }
    // The locale's decimal pattern carries its grouping sizes (3, or 3 then 2 in India).
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> base(icu::NumberFormat::createInstance(locale, UNUM_DECIMAL, status));
    // This pattern, with groups of three, stays in use when ICU gives no decimal format for the
    // locale or one that is not a DecimalFormat.
    icu::UnicodeString pattern("#,##0.###");
    if (U_SUCCESS(status)) {
        if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(base.get())) decimal->toPattern(pattern);
    }
    status = U_ZERO_ERROR;
    // The DecimalFormat adopts the symbols, hence release(): keeping them in the unique_ptr as
    // well would free them twice.
    auto format = std::make_unique<icu::DecimalFormat>(pattern, symbols.release(), status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        format = std::make_unique<icu::DecimalFormat>(status);
    }
    // These follow construction because the pattern brings its own fraction digits and grouping,
    // which the formatter's settings must replace. The setters keep minimum at or below maximum,
    // so the order of these two calls does not matter.
    format->setMinimumFractionDigits(minimumFractionDigits_);
    format->setMaximumFractionDigits(maximumFractionDigits_);
    format->setDecimalSeparatorAlwaysShown(alwaysShowsDecimalSeparator_);
    format->setGroupingUsed(usesGroupingSeparator_);
    format->setRoundingMode(icuRounding(roundingMode_));
    // Strict parsing makes ICU refuse input that lenient mode would accept, such as grouping
    // separators in places the pattern does not allow.
    format->setLenient(false);
    cached->format = std::move(format);
    return *cached;
}

std::string NumberFormatter::stringFromNumber(double number) const {
    std::lock_guard lock(settings_.mutex());
    icu::UnicodeString out;
    engineLocked().format->format(number, out);
    return toUtf8(out);
}

std::optional<std::string> NumberFormatter::stringFromNumber(const Value& number) const {
    if (!number.isNumber()) return std::nullopt;
    std::lock_guard lock(settings_.mutex());
    auto& engine = engineLocked();
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    if (number.isReal()) {
        // The kind is tested before reading, so each Value goes to ICU in its own representation;
        // integers never pass through a double and keep all their digits.
        engine.format->format(number.real(), out);
    } else if (number.isBoolean()) {
        engine.format->format(static_cast<int64_t>(number.boolean() ? 1 : 0), out);
    } else if (number.isUnsignedInteger()) {
        // ICU has no format overload for unsigned 64-bit integers. Decimal text carries the value
        // exactly: 18446744073709551615 stays as it is, where a double would round it to
        // 18446744073709551616.
        std::string digits = std::to_string(number.unsignedInteger());
        icu::Formattable value(icu::StringPiece(digits), status);
        engine.format->format(value, out, status);
    } else {
        engine.format->format(number.integer(), out);
    }
    if (U_FAILURE(status)) return std::nullopt;
    return toUtf8(out);
}

std::optional<Value> NumberFormatter::numberFromString(std::string_view text) const {
    // The length limit bounds the parsing work done under the lock.
    if (text.empty() || text.size() > 1024) return std::nullopt;
    std::lock_guard lock(settings_.mutex());
    auto& engine = engineLocked();
    icu::UnicodeString input = fromUtf8(text);
    icu::Formattable result;
    icu::ParsePosition position(0);
    engine.format->parse(input, result, position);
    // ICU stops at the first character it cannot use and still reports success for what came
    // before. For "12abc" the index is 2 while the length is 5, so the text is refused. Both count
    // UTF-16 units, which is why the index is compared with the converted input and not with the
    // UTF-8 text.
    if (position.getIndex() != input.length() || position.getErrorIndex() >= 0) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    switch (result.getType()) {
    case icu::Formattable::kLong:
        return Value(static_cast<int64_t>(result.getLong()));
    case icu::Formattable::kInt64:
        return Value(static_cast<int64_t>(result.getInt64()));
    case icu::Formattable::kDouble: {
        double real = result.getDouble(status);
        // Whole doubles become integers only where the cast is exact in range: 9.2e18 lies just
        // below 2^63, about 9.223e18. So 1000000.0 turns into an integer, while 2.5 and 1e19 stay
        // real. Infinity and NaN fail isfinite, and negative zero stays real because an integer
        // would lose its sign.
        if (std::isfinite(real) && std::trunc(real) == real && std::fabs(real) < 9.2e18 &&
            !(real == 0 && std::signbit(real))) {
            return Value(static_cast<int64_t>(real));
        }
        return Value(real);
    }
    default:
        break;
    }
    // For any other result type ICU is asked to convert; a failed status means there was no number
    // to give.
    double real = result.getDouble(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Value(real);
}

}  // namespace ovp
