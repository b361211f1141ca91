// Encodes a small input as an LZVN payload (the body of a `bvxn` block), ending with the
// end-of-stream opcode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/foundation/Value.h"

namespace ovp::lzfse {

class LzvnEncoder {
public:
    // The payload for data[0, size), or nothing when it would not be shorter than `size`
    // (then a raw block serves better). Meant for small inputs: `size` must be below 65,535.
    static std::optional<Bytes> encode(const uint8_t* data, size_t size);
};

}  // namespace ovp::lzfse
