// Decodes one LZFSE block (`bvx1` or `bvx2`) whose header has been read and checked:
// literals through four interleaved FSE states, then the L/M/D triples and their copies.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/media/lzfse/DecoderOutput.h"
#include "platform/media/lzfse/LzfseBlockHeader.h"

namespace ovp::lzfse {

class LzfseBlockDecoder {
public:
    LzfseBlockDecoder();
    ~LzfseBlockDecoder();
    LzfseBlockDecoder(const LzfseBlockDecoder&) = delete;
    LzfseBlockDecoder& operator=(const LzfseBlockDecoder&) = delete;

    // `block` points at the block's magic; the whole block (header.blockSize() bytes) is
    // readable. Appends the block's bytes to `output`; false if the block is invalid or
    // would pass the output limit (then the output may hold partial data).
    bool decode(const LzfseBlockHeader& header, const uint8_t* block, DecoderOutput& output);

private:
    struct Scratch;
    bool decodeLiterals(const LzfseBlockHeader& header, const uint8_t* block);
    bool decodeTriples(const LzfseBlockHeader& header, const uint8_t* block, DecoderOutput& output);

    std::unique_ptr<Scratch> scratch_;
};

}  // namespace ovp::lzfse
