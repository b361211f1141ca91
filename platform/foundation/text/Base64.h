// Base64 as Foundation's NSData reads and writes it: the standard alphabet with '='
// padding and no line breaks when encoding; a strict decoder (no options: any stray
// character fails) and one for XML <data> bodies that skips ASCII white space.
//
// Our own code: it is small, and no Debian library offers both decoding modes with the
// exact padding rules Foundation keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ovp {

class Base64 {
public:
    static std::string encode(const uint8_t* data, size_t size);
    static std::string encode(const Bytes& bytes);
    // Strict: any character outside the alphabet and padding, white space and line
    // breaks included, fails; so do a length that is not a multiple of four and padding
    // anywhere but the end.
    static std::optional<Bytes> decode(std::string_view text);
    // For XML <data> bodies: skips ASCII white space, refuses any other stray character.
    static std::optional<Bytes> decodeIgnoringWhitespace(std::string_view text);
};

}  // namespace ovp
