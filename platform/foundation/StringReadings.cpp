/*
 * Turns the leading part of a text into a boolean, integer or double, and a double back into text.
 * The readings first drop leading white space, decoded one UTF-8 code point at a time, then scan
 * ASCII characters and stop at the first that does not fit. Text with no usable number reads as 0
 * or false instead of reporting an error. No state is kept between calls, and a skipped-ahead view
 * still points into the caller's text, which must outlive it.
 */
#include "platform/foundation/StringReadings.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ovp::readings {

bool isFoundationWhitespace(char32_t codePoint) {
    return codePoint < 0x21 || (codePoint >= 0x7F && codePoint <= 0xA0) ||
           (codePoint >= 0x2000 && codePoint <= 0x200B) || codePoint == 0x3000;
}

namespace {

// Decodes one UTF-8 sequence at the front; length 0 for malformed input.
char32_t decodeFront(std::string_view text, size_t& length) {
    // Bytes from 0x80 up would be negative where char is signed, which would break the lead byte
    // tests below.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    length = 0;
    if (text.empty()) return 0;
    unsigned char first = byte(0);
    // The high bits of the lead byte give the sequence length: 0xE3 >> 4 is 0xE, so three bytes. A
    // stray continuation byte such as 0x80 matches no pattern and gives 0.
    size_t needed = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
    if (needed == 0 || text.size() < needed) return 0;
    char32_t codePoint = needed == 1 ? first : needed == 2 ? (first & 0x1F) : needed == 3 ? (first & 0x0F) : (first & 0x07);
    for (size_t i = 1; i < needed; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    length = needed;
    return codePoint;
}

template <typename I>
I scanInteger(std::string_view text) {
    text = skipLeadingWhitespace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
        // The scanner also skips white space between the sign and the digits.
        text = skipLeadingWhitespace(text);
    }
    using U = std::make_unsigned_t<I>;
    // The negative side reaches one further: 2147483648 against 2147483647 for 32 bits.
    const U limit = negative ? static_cast<U>(std::numeric_limits<I>::max()) + 1u
                             : static_cast<U>(std::numeric_limits<I>::max());
    U magnitude = 0;
    bool saturated = false;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        if (saturated) continue;
        U digit = static_cast<U>(c - '0');
        // Tests before multiplying, so the magnitude cannot wrap. With limit 2147483647 and
        // magnitude 214748364, digit 7 gives a bound of 214748364 and passes, while digit 8 gives
        // 214748363 and saturates.
        if (magnitude > (limit - digit) / 10u) {
            magnitude = limit;
            saturated = true;
        } else {
            magnitude = static_cast<U>(magnitude * 10u + digit);
        }
    }
    // Negation in the unsigned type, then the C++20 two's-complement conversion.
    if (negative) return static_cast<I>(static_cast<U>(U{0} - magnitude));
    return static_cast<I>(magnitude);
}

}  // namespace

std::string_view skipLeadingWhitespace(std::string_view text) {
    while (!text.empty()) {
        size_t length = 0;
        char32_t codePoint = decodeFront(text, length);
        // The length has to be tested as well, because a real NUL also decodes to 0 and counts as
        // white space, while malformed bytes must end the skipping.
        if (length == 0 || !isFoundationWhitespace(codePoint)) break;
        text.remove_prefix(length);
    }
    return text;
}

bool stringBoolValue(std::string_view text) {
    text = skipLeadingWhitespace(text);
    if (text.empty()) return false;
    char first = text.front();
    if (first == 'Y' || first == 'y' || first == 'T' || first == 't') return true;
    // One sign goes, then the leading zeros: "-007" leaves "7" and is true, while "0.5" leaves
    // ".5" and is false.
    if (first == '+' || first == '-') text.remove_prefix(1);
    while (!text.empty() && text.front() == '0') text.remove_prefix(1);
    return !text.empty() && text.front() >= '1' && text.front() <= '9';
}

int32_t stringIntValue(std::string_view text) { return scanInteger<int32_t>(text); }

int64_t stringIntegerValue(std::string_view text) { return scanInteger<int64_t>(text); }

double stringDoubleValue(std::string_view text) {
    text = skipLeadingWhitespace(text);
    // Take the longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    size_t end = 0;
    auto digitsFrom = [&](size_t at) {
        size_t i = at;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i;
    };
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t integerEnd = digitsFrom(i);
    bool haveDigits = integerEnd > i;
    i = integerEnd;
    if (i < text.size() && text[i] == '.') {
        size_t fractionEnd = digitsFrom(i + 1);
        haveDigits = haveDigits || fractionEnd > i + 1;
        i = fractionEnd;
    }
    if (!haveDigits) return 0.0;
    end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t exponentEnd = digitsFrom(j);
        // An exponent counts only when digits follow it, so "2e+" reads as 2.
        if (exponentEnd > j) end = exponentEnd;
    }
    std::string number(text.substr(0, end));
    // from_chars accepts a leading minus but not a plus.
    if (number.front() == '+') number.erase(0, 1);
    double result = 0.0;
    auto [pointer, error] = std::from_chars(number.data(), number.data() + number.size(), result);
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on range errors; strtod tells which way.
        result = std::strtod(number.c_str(), nullptr);
        // Separates the two range errors: "1e400" stays infinite, while "1e-400" becomes plain
        // zero.
        if (std::fabs(result) < 1.0) result = 0.0;
    }
    (void)pointer;
    return result;
}

std::string shortestRealText(double real) {
    if (std::isnan(real)) return "nan";
    if (std::isinf(real)) return real > 0 ? "inf" : "-inf";
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, real);
    (void)error;
    return std::string(buffer, end);
}

}  // namespace ovp::readings
