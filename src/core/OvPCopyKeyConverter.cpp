// The digit-string rewrite of "Copy To" (see the header). Digits are read with ICU so that
// any script's decimal digits count, as the platform's character set does.
#include "src/core/OvPCopyKeyConverter.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/foundation/Value.h"

namespace ovp {
OVP_DEFINE_CLASS(OvPCopyKeyConverter) {
    builder.classMethod("keyForKey:destination:", [](const Value& key, const Value& destination) {
        // nil for either (and a key that is not text) has no counterpart.
        if (!key.isString() || destination.isNull()) return Value();
        auto converted = OvPCopyKeyConverter::keyForKey(*key.asString(), destination.stringValue());
        return converted ? Value(*converted) : Value();
    });
}

std::optional<std::string> OvPCopyKeyConverter::keyForKey(std::string_view key, std::string_view destination) {
    std::string digits;
    const auto* bytes = reinterpret_cast<const uint8_t*>(key.data());
    const auto length = static_cast<int32_t>(key.size());
    for (int32_t offset = 0; offset < length;) {
        const int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (c >= 0 && u_charType(c) == U_DECIMAL_DIGIT_NUMBER) digits.append(key.substr(start, offset - start));
    }
    if (digits.empty()) return std::nullopt;
    std::string result;
    size_t from = 0;
    for (size_t found = key.find(digits); found != std::string_view::npos; found = key.find(digits, from)) {
        result.append(key.substr(from, found - from));
        result.append(destination);
        from = found + digits.size();
    }
    result.append(key.substr(from));
    return result;
}

}  // namespace ovp
