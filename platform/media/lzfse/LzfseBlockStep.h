// One block of an LZFSE stream, of any kind, decoded once all of it is present: the step that
// both the whole-buffer decoder (LzfseDecoder) and the streaming one (LzfseStreamDecoder)
// repeat until the end-of-stream marker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/media/lzfse/DecoderOutput.h"
#include "platform/media/lzfse/LzfseBlockDecoder.h"

namespace ovp::lzfse {

class LzfseBlockStep {
public:
    enum class Status {
        Decoded,         // the block's bytes were appended
        EndOfStream,     // the end-of-stream marker
        NeedsMoreInput,  // the block does not end within the input
        Corrupt,
        TooLarge,  // the block says it holds more than the output limit allows
    };
    struct Outcome {
        Status status;
        size_t size;  // Decoded, EndOfStream: the block's bytes, header included
    };

    // Decodes the block that starts at `block` (`left` readable bytes) into `output`.
    // `blockDecoder` is made at the first LZFSE block and reused for the next ones.
    static Outcome decode(const uint8_t* block, size_t left, DecoderOutput& output,
                          std::unique_ptr<LzfseBlockDecoder>& blockDecoder);

    // What the block at `block` says it decodes to, within what its kind can plausibly
    // produce, and its size, read from its header alone; size 0 at the end-of-stream
    // marker and for a block that is not whole or not valid. Lets a caller size its output
    // once before decoding; only decode() checks the block.
    struct Claim {
        size_t rawBytes;
        size_t size;
    };
    static Claim claim(const uint8_t* block, size_t left);
};

}  // namespace ovp::lzfse
