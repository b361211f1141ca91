// UnicodeText: the few Unicode conversions the property-list codecs need (UTF-8 checks,
// UTF-16 and UTF-32 to UTF-8 and back, byte-order marks, UTF-16 ordering of keys). They
// are small loops on hot paths of the readers and writers, so they are our own rather
// than a round trip through ICU's converters, which would copy every string twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovp {

class UnicodeText {
public:
    static bool isAscii(std::string_view text);
    // Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
    static bool isValidUtf8(std::string_view text);
    static void appendUtf8(char32_t codePoint, std::string& out);

    // UTF-16 code units, big- or little-endian in memory, appended as UTF-8. False (and
    // `out` partly filled) on an unpaired surrogate.
    static bool appendUtf16(const uint8_t* units, size_t count, bool bigEndian, std::string& out);
    // UTF-32 code units appended as UTF-8; false on a surrogate or a value above U+10FFFF.
    static bool appendUtf32(const uint8_t* units, size_t count, bool bigEndian, std::string& out);

    // The UTF-16 code units of valid UTF-8 text.
    static std::u16string toUtf16(std::string_view utf8);
    // How many UTF-16 code units valid UTF-8 text takes.
    static size_t utf16Length(std::string_view utf8);

    // Plain comparison of the UTF-16 code units of two valid UTF-8 texts, as
    // CoreFoundation sorts keys (no locale, case-sensitive).
    static bool lessInUtf16Order(std::string_view a, std::string_view b);

    // The next code point of valid-or-not UTF-8 at `position`, advancing it; nullopt
    // (position unchanged) on a malformed sequence or at the end.
    static std::optional<char32_t> nextCodePoint(std::string_view text, size_t& position);

    // Text files as a device reads them: a UTF-8 byte-order mark is dropped; a UTF-16
    // mark (either order) selects UTF-16. Without a mark the bytes must be UTF-8;
    // `error` tells what was wrong when nullopt comes back.
    static std::optional<std::string> decodeMarkedText(const uint8_t* data, size_t size, std::string* error);
};

}  // namespace ovp
