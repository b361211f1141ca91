// Drives a CompressionStream over a whole input in chunks of chosen sizes, the way the
// compression category does: the input may be handed over a few bytes at a time and the
// output taken in small pieces. A step that makes no progress once all input is in ends
// the run as a failure, so truncated input cannot loop.
#pragma once

#include <algorithm>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/media/compression/CompressionStream.h"

namespace ovp::test {

struct PumpOptions {
    size_t inputChunk = 0;    // 0: the whole input at once
    size_t outputChunk = 1024;
};

inline std::optional<Bytes> pumpStream(CompressionStreamOperation operation, CompressionAlgorithm algorithm,
                                       const Bytes& input, PumpOptions options = {}) {
    CompressionStream stream;
    if (stream.init(operation, algorithm) != COMPRESSION_STATUS_OK) return std::nullopt;
    Bytes chunk(options.outputChunk);
    Bytes output;
    size_t handed = 0;
    bool encode = operation == COMPRESSION_STREAM_ENCODE;
    stream.dst_ptr = chunk.data();
    stream.dst_size = chunk.size();
    for (;;) {
        if (stream.src_size == 0 && handed < input.size()) {
            size_t count = options.inputChunk == 0 ? input.size() : std::min(options.inputChunk, input.size() - handed);
            stream.src_ptr = input.data() + handed;
            stream.src_size = count;
            handed += count;
        }
        bool allGiven = handed == input.size();
        size_t sourceBefore = stream.src_size;
        size_t destinationBefore = stream.dst_size;
        CompressionStatus status = stream.process(encode && allGiven ? COMPRESSION_STREAM_FINALIZE : 0);
        if (status == COMPRESSION_STATUS_ERROR) return std::nullopt;
        size_t filled = chunk.size() - stream.dst_size;
        if (status == COMPRESSION_STATUS_END) {
            output.insert(output.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(filled));
            return output;
        }
        bool progress = stream.src_size != sourceBefore || stream.dst_size != destinationBefore;
        if (!progress && (allGiven || stream.src_size > 0)) return std::nullopt;
        if (stream.dst_size == 0) {
            output.insert(output.end(), chunk.begin(), chunk.end());
            stream.dst_ptr = chunk.data();
            stream.dst_size = chunk.size();
        }
    }
}

inline std::optional<Bytes> encodeWith(CompressionAlgorithm algorithm, const Bytes& input, PumpOptions options = {}) {
    return pumpStream(COMPRESSION_STREAM_ENCODE, algorithm, input, options);
}

inline std::optional<Bytes> decodeWith(CompressionAlgorithm algorithm, const Bytes& input, PumpOptions options = {}) {
    return pumpStream(COMPRESSION_STREAM_DECODE, algorithm, input, options);
}

// Deterministic sample data: words with repeats (compresses well) or noise (does not).
inline Bytes sampleText(size_t size, uint32_t seed = 1) {
    static const char* const words[] = {"preference ", "bundle ", "switch ", "row ", "tint ", "backup ",
                                        "specifier ", "cell\n", "value ", "toggle "};
    Bytes out;
    out.reserve(size);
    uint32_t state = seed;
    while (out.size() < size) {
        state = state * 1103515245u + 12345u;
        const char* word = words[(state >> 16) % 10];
        for (const char* c = word; *c && out.size() < size; ++c) out.push_back(static_cast<uint8_t>(*c));
    }
    return out;
}

inline Bytes sampleNoise(size_t size, uint32_t seed = 7) {
    Bytes out(size);
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (auto& byte : out) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return out;
}

}  // namespace ovp::test
