// Reads an LZFSE bit stream from its end towards its start, a 64-bit word at a time.
//
// The word is loaded so that its top bit is the highest unread bit; `consumed_` counts the
// bits at the top of the loaded word that are already used. A refill steps back over whole
// used bytes, so after it at least 57 bits are ready, enough for one group of four literals
// (40 bits) or one L/M/D triple (54 bits). Loads may reach up to 8 bytes before the payload
// (the block header or the literal payload lies there); those bits are never handed out as
// data, because the caller checks `exhausted()` after each group and rejects the stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/media/lzfse/LzfseFormat.h"

namespace ovp::lzfse {

class BackwardBitReader {
public:
    // `begin`..`end` is the payload; `bits` is the header's -7..0 field (minus the number of
    // zero padding bits at the top of the last byte). The 8 bytes before `begin` must be
    // readable and `end - begin` must not be smaller than 0.
    void start(const uint8_t* begin, const uint8_t* end, int bits) {
        begin_ = begin;
        ptr_ = end - 8;
        consumed_ = static_cast<unsigned>(-bits);
        word_ = load64(ptr_) << consumed_;
    }

    // Makes at least 57 bits ready (the low ones may lie before the payload).
    void refill() {
        ptr_ -= consumed_ >> 3;
        consumed_ &= 7;
        word_ = load64(ptr_) << consumed_;
    }

    // Takes the next `count` (0..56) bits; the caller keeps the total since refill() <= 57.
    uint64_t read(unsigned count) {
        const uint64_t value = (word_ >> 1) >> (63 - count);
        word_ <<= count;
        consumed_ += count;
        return value;
    }

    // Bits not read yet; negative once a read went below the start of the payload.
    ptrdiff_t remaining() const { return (ptr_ - begin_) * 8 + 64 - static_cast<ptrdiff_t>(consumed_); }
    bool exhausted() const { return remaining() < 0; }

private:
    const uint8_t* begin_ = nullptr;
    const uint8_t* ptr_ = nullptr;
    uint64_t word_ = 0;
    unsigned consumed_ = 0;
};

}  // namespace ovp::lzfse
