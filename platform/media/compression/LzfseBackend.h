// COMPRESSION_LZFSE on our own LZFSE codec (platform/media/lzfse).
//
// Decoding streams: LzfseStreamDecoder takes each block as soon as all of it is here and hands
// its bytes out, so memory stays bounded by one block, one batch of output and the window of
// history, however long the stream (the stream's output limit counts what it produces).
//
// Encoding gathers kEncodeChunk bytes of input at a time and encodes each chunk as blocks of
// one stream (the end marker only after the last), so memory stays bounded too; matches do not
// reach across chunks, which costs a little ratio only on inputs longer than a chunk.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/foundation/Value.h"
#include "platform/media/compression/CompressionBackend.h"
#include "platform/media/compression/PendingOutput.h"
#include "platform/media/lzfse/LzfseStreamDecoder.h"

namespace ovp {

class LzfseBackend final : public CompressionBackend {
public:
    // Input encoded at a time.
    static constexpr size_t kEncodeChunk = size_t{8} << 20;

    LzfseBackend(bool encode, uint64_t outputLimit);

    CompressionStatus process(CompressionStream& stream, bool finalize) override;

    // Input bytes the decoder holds back from the steps so far.
    size_t heldInput() const { return partial_.size() - partialStart_; }

private:
    CompressionStatus encodeStep(CompressionStream& stream, bool finalize);
    CompressionStatus decodeStep(CompressionStream& stream);
    // Hands out what the decoder holds, as far as the destination takes it.
    void drainDecoded(CompressionStream& stream);
    // Encodes the gathered input as blocks; with `last`, the stream's end marker follows.
    bool encodeGathered(bool last);

    bool encode_;
    bool done_ = false;
    // Encoder.
    Bytes input_;
    PendingOutput pending_;
    // Decoder: input that holds the start of a block not yet whole (and the blocks after
    // it that came along), and whether its last block is still not whole. It stays within a
    // block and one piece of input, however far the output falls behind.
    std::unique_ptr<LzfseStreamDecoder> decoder_;
    Bytes partial_;
    size_t partialStart_ = 0;
    bool heldNeedsInput_ = false;
};

}  // namespace ovp
