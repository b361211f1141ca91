// Fast copies for the decoders. They move 8 or 16 bytes at a time and may write up to 15
// bytes past the end (and read up to 15 past the end of a literal source), so callers keep
// DecoderOutput::kSlack bytes of room after the output and padding after literal buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ovp::lzfse {

// Copies `count` bytes from a source that does not overlap the destination.
inline void wildCopy(uint8_t* dst, const uint8_t* src, size_t count) {
    uint8_t* const end = dst + count;
    do {
        std::memcpy(dst, src, 16);
        dst += 16;
        src += 16;
    } while (dst < end);
}

// dst[i] = dst[i - distance] for i < count, in increasing order, so that a distance shorter
// than the count repeats the last `distance` bytes. `distance` must be at least 1.
inline void copyMatch(uint8_t* dst, size_t distance, size_t count) {
    const uint8_t* src = dst - distance;
    uint8_t* const end = dst + count;
    if (distance >= 16) {
        do {
            std::memcpy(dst, src, 16);
            dst += 16;
            src += 16;
        } while (dst < end);
        return;
    }
    if (distance >= 8) {
        do {
            std::memcpy(dst, src, 8);
            dst += 8;
            src += 8;
        } while (dst < end);
        return;
    }
    // A short period: write the first 8 bytes one by one, then copy 8 at a time from the
    // smallest multiple of the period that is at least 8 bytes back.
    for (int i = 0; i < 8; ++i) dst[i] = src[i];
    if (count <= 8) return;
    static constexpr uint8_t kPeriod[8] = {0, 8, 8, 9, 8, 10, 12, 14};
    src = dst + 8 - kPeriod[distance];
    dst += 8;
    do {
        std::memcpy(dst, src, 8);
        dst += 8;
        src += 8;
    } while (dst < end);
}

}  // namespace ovp::lzfse
