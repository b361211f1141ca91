// COMPRESSION_LZ4_RAW on liblz4: the whole input as one bare LZ4 block, with no frame,
// no sizes and no end marker.
//
// A bare block does not say where it ends, and a prefix of a block can itself be a valid
// block, so both directions gather the whole input first. The input is complete when the
// caller passes the finalize flag or takes a step that brings no new input (the
// decoding direction gets no flags from its callers).
#pragma once

#include "platform/foundation/Value.h"
#include "platform/media/compression/CompressionBackend.h"
#include "platform/media/compression/PendingOutput.h"

namespace ovp {

class Lz4RawBackend final : public CompressionBackend {
public:
    // liblz4 counts in int; neither side of a block may be larger.
    static constexpr size_t kMaxSize = 0x7E000000;  // LZ4_MAX_INPUT_SIZE

    explicit Lz4RawBackend(bool encode) : encode_(encode) {}

    CompressionStatus process(CompressionStream& stream, bool finalize) override;

private:
    bool finish(CompressionStream& stream, const uint8_t* data, size_t size);

    bool encode_;
    bool done_ = false;
    Bytes input_;
    PendingOutput pending_;
};

}  // namespace ovp
