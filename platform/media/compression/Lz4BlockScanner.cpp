// Lz4BlockScanner: one pass over an LZ4 block's tokens, lengths and offsets.
#include "platform/media/compression/Lz4BlockScanner.h"

namespace ovp {

std::optional<size_t> Lz4BlockScanner::decodedSize(const uint8_t* block, size_t size, size_t history,
                                                   size_t limit) {
    // Reads a length that continues in bytes of 255; false when the block ends inside it
    // or the length passes the limit.
    auto readLength = [&](size_t& position, size_t& length) {
        if (length != 15) return true;
        for (;;) {
            if (position >= size) return false;
            uint8_t more = block[position++];
            length += more;
            if (length > limit) return false;
            if (more != 255) return true;
        }
    };

    size_t position = 0;
    size_t output = 0;
    for (;;) {
        if (position >= size) return std::nullopt;
        uint8_t token = block[position++];
        size_t literals = token >> 4;
        if (!readLength(position, literals) || size - position < literals) return std::nullopt;
        position += literals;
        output += literals;
        if (output > limit) return std::nullopt;
        if (position == size) return output;  // the last sequence has literals only

        if (size - position < 2) return std::nullopt;
        size_t offset = size_t{block[position]} | size_t{block[position + 1]} << 8;
        position += 2;
        if (offset == 0 || offset > output + history) return std::nullopt;
        size_t match = token & 15;
        if (!readLength(position, match)) return std::nullopt;
        output += match + 4;  // the shortest match is 4 bytes
        if (output > limit) return std::nullopt;
    }
}

}  // namespace ovp
