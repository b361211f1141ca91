// Encoder of whole LZFSE streams. No package provides this format, so the codec is our own.
//
// Block choice: inputs under 8 bytes are stored raw, inputs under 4,096 bytes become one LZVN
// block when that is smaller than the input (raw otherwise), larger inputs become `bvx2`
// blocks unless those would be larger than the input stored raw. Every stream ends with the
// end-of-stream marker.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/foundation/Value.h"

namespace ovp {

class LzfseEncoder {
public:
    // A complete stream with end marker (at least 4 bytes); empty only when memory ran out.
    static Bytes encode(const uint8_t* data, size_t size);

private:
    static Bytes encodeStream(const uint8_t* data, size_t size);
};

}  // namespace ovp
