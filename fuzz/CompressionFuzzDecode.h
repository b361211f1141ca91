// Shared by the compression fuzz targets: decodes one input through a CompressionStream
// the way the compression category does, once whole and once in small pieces, and
// discards the output. A step without progress once all input is in ends the run, as
// does more output than a cap (a small input may legitimately expand a lot).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media/compression/CompressionStream.h"

namespace ovp::fuzz {

inline void decodeInPieces(CompressionAlgorithm algorithm, const uint8_t* data, size_t size, size_t piece) {
    constexpr size_t kOutputCap = size_t{64} << 20;
    CompressionStream stream;
    if (stream.init(COMPRESSION_STREAM_DECODE, algorithm) != COMPRESSION_STATUS_OK) __builtin_trap();
    std::vector<uint8_t> chunk(4096);
    size_t handed = 0;
    size_t produced = 0;
    stream.dst_ptr = chunk.data();
    stream.dst_size = chunk.size();
    for (;;) {
        if (stream.src_size == 0 && handed < size) {
            stream.src_ptr = data + handed;
            stream.src_size = std::min(piece, size - handed);
            handed += stream.src_size;
        }
        size_t sourceBefore = stream.src_size;
        size_t destinationBefore = stream.dst_size;
        CompressionStatus status = stream.process(0);
        if (status != COMPRESSION_STATUS_OK) return;
        bool progress = stream.src_size != sourceBefore || stream.dst_size != destinationBefore;
        if (!progress && (handed == size || stream.src_size > 0)) return;
        if (stream.dst_size == 0) {
            produced += chunk.size();
            if (produced > kOutputCap) return;
            stream.dst_ptr = chunk.data();
            stream.dst_size = chunk.size();
        }
    }
}

inline void decodeBothWays(CompressionAlgorithm algorithm, const uint8_t* data, size_t size) {
    decodeInPieces(algorithm, data, size, size == 0 ? 1 : size);
    decodeInPieces(algorithm, data, size, 37);
}

}  // namespace ovp::fuzz
