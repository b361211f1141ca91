// Conversions between our UTF-8 strings and ICU's UTF-16 strings, shared by the
// formatters, the locale and the comparisons that sit on ICU.
#pragma once

#include <string>
#include <string_view>

#include <unicode/unistr.h>

namespace ovp::icutext {

inline std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

inline icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace ovp::icutext
