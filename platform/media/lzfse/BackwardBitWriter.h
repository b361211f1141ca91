// Writes an LZFSE bit stream: values are appended low bit first, so the decoder, reading
// from the end, gets the last value written first. The encoder therefore writes symbols in
// the reverse of decoding order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/media/lzfse/LzfseFormat.h"

namespace ovp::lzfse {

class BackwardBitWriter {
public:
    // `out` must have room for the whole stream plus 8 bytes, since flush() stores a word.
    explicit BackwardBitWriter(uint8_t* out) : start_(out), ptr_(out) {}

    // Appends the low `count` bits of `value` (which has no higher bits set). At most 56 bits
    // may be written between two flushes.
    void write(uint64_t value, unsigned count) {
        accumulator_ |= value << pending_;
        pending_ += count;
    }

    // Stores the whole bytes written so far.
    void flush() {
        store64(ptr_, accumulator_);
        ptr_ += pending_ >> 3;
        accumulator_ >>= pending_ & ~7u;  // pending_ < 64, so the shift is at most 56
        pending_ &= 7;
    }

    // Pads the last byte with zero bits. Returns the stream's size in bytes; `bits` gets the
    // header field: minus the number of padding bits.
    size_t finish(int& bits) {
        flush();
        bits = 0;
        if (pending_ > 0) {
            bits = -static_cast<int>(8 - pending_);
            ++ptr_;
            pending_ = 0;
            accumulator_ = 0;
        }
        return static_cast<size_t>(ptr_ - start_);
    }

private:
    uint8_t* start_;
    uint8_t* ptr_;
    uint64_t accumulator_ = 0;
    unsigned pending_ = 0;
};

}  // namespace ovp::lzfse
