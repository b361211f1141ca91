// Collects literals and L/M/D triples and writes them as `bvx2` blocks: a block is closed
// before one more triple would pass 9,992 triples or 39,984 literals, so every block stays
// well inside the format's limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/foundation/Value.h"

namespace ovp::lzfse {

class LzfseBlockEncoder {
public:
    // Blocks are appended to `out`.
    explicit LzfseBlockEncoder(Bytes& out);
    ~LzfseBlockEncoder();
    LzfseBlockEncoder(const LzfseBlockEncoder&) = delete;
    LzfseBlockEncoder& operator=(const LzfseBlockEncoder&) = delete;

    // `literalCount` literal bytes, then `matchLength` bytes copied from `distance` back
    // (1..262,139 and within the output so far). Long runs and matches are cut into triples.
    void addMatch(const uint8_t* literals, size_t literalCount, size_t matchLength, uint32_t distance);

    // Literals with no match after them (yet).
    void addLiterals(const uint8_t* literals, size_t literalCount);

    // Writes the block in progress, if any.
    void finish();

private:
    struct Block;
    void addTriple(const uint8_t* literals, uint32_t l, uint32_t m, uint32_t d);
    void writeBlock();

    Bytes& out_;
    std::unique_ptr<Block> block_;
};

}  // namespace ovp::lzfse
