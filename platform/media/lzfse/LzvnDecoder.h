// Decodes the payload of an LZVN block (`bvxn`): a sequence of opcodes carrying literals
// and/or a copy from earlier output of the stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/media/lzfse/DecoderOutput.h"

namespace ovp::lzfse {

class LzvnDecoder {
public:
    // Upper bound of the bytes one payload byte can produce (a 2-byte opcode copies 271).
    static constexpr size_t kMaxExpansion = 136;

    // Decodes `payloadSize` bytes at `payload` into exactly `rawBytes` bytes appended to
    // `output`, which must already have room for them (DecoderOutput::reserve). `inputEnd`
    // is the end of the readable input (literal copies may read ahead up to it). False on any
    // invalid opcode or distance, or when the payload does not end with the end opcode
    // exactly after producing `rawBytes` bytes.
    static bool decode(const uint8_t* payload, size_t payloadSize, size_t rawBytes, const uint8_t* inputEnd,
                       DecoderOutput& output);
};

}  // namespace ovp::lzfse
