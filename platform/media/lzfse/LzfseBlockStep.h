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
};

}  // namespace ovp::lzfse
