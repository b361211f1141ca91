// Decoder of whole LZFSE streams (raw, LZVN and LZFSE blocks up to the end-of-stream
// marker). No package provides this format, so the codec is our own.
//
// All input is treated as hostile: every field, distance and size is checked before use,
// nothing is read outside the input, and the output appended by one call is capped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/foundation/Value.h"

namespace ovp {

class LzfseDecoder {
public:
    enum class Status { Complete, NeedsMoreInput, Corrupt };

    // `consumed`: with Complete, the input bytes up to and including the end-of-stream
    // marker (bytes after it are not examined). Otherwise the offset of the block where
    // decoding stopped.
    struct Outcome {
        Status status;
        size_t consumed;
        bool overLimit = false;  // Corrupt because the output would pass the limit
    };

    static constexpr size_t kDefaultLimit = size_t{1} << 30;  // 1 GiB

    // Decodes a whole stream from the start of `data`, appending to `output`.
    // NeedsMoreInput: the input ends before the end-of-stream marker (a truncated stream).
    // Corrupt: anything invalid, or more than `outputLimit` bytes of output (or no memory
    // for them). Unless the result is Complete, `output` is left as it was.
    static Outcome decode(const uint8_t* data, size_t size, Bytes& output,
                          size_t outputLimit = kDefaultLimit);

private:
    static Outcome decodeStream(const uint8_t* data, size_t size, Bytes& output, size_t outputLimit);
};

}  // namespace ovp
