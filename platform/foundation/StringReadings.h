// The lenient readings Foundation's NSString gives settings code: boolValue, intValue,
// integerValue, doubleValue. A stored value may be text a user or a bundle wrote, so
// these never fail; they read the longest meaningful prefix and ignore the rest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovp::readings {

// Foundation's broad white space: every code point below U+0021, U+007F-U+00A0,
// U+2000-U+200B and U+3000.
bool isFoundationWhitespace(char32_t codePoint);
// The text after any leading white space (UTF-8 aware).
std::string_view skipLeadingWhitespace(std::string_view text);

bool stringBoolValue(std::string_view text);
int32_t stringIntValue(std::string_view text);      // saturates at the 32-bit limits
int64_t stringIntegerValue(std::string_view text);  // saturates at the 64-bit limits
double stringDoubleValue(std::string_view text);    // C locale; overflow gives +-infinity

// The shortest decimal text that reads back as the same double ("0.5", "1", "1e+100").
std::string shortestRealText(double real);

}  // namespace ovp::readings
