// The decoders' view of the caller's output vector: bytes are appended in place, always with
// some slack after the end so that copies may run a few bytes past it, within the caller's
// output limit. On failure everything appended through this output is taken back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/foundation/Value.h"

namespace ovp::lzfse {

class DecoderOutput {
public:
    // Copies may write this many bytes past the bytes they produce.
    static constexpr size_t kSlack = 64;

    DecoderOutput(Bytes& bytes, size_t limit)
        : bytes_(bytes), start_(bytes.size()), base_(start_), end_(start_), limit_(limit) {}

    // Output that continues a stream whose earlier output (all of it, or the window a
    // streaming decoder keeps) is bytes[historyStart, bytes.size()): matches may reach back
    // to historyStart, and `limit` counts only what is appended now.
    DecoderOutput(Bytes& bytes, size_t historyStart, size_t limit)
        : bytes_(bytes), start_(historyStart), base_(bytes.size()), end_(base_), limit_(limit) {}

    // Bytes matches may reach back over (the stream's output so far, or its kept window).
    size_t produced() const { return end_ - start_; }

    // Bytes the limit still allows.
    size_t available() const { return limit_ - (end_ - base_); }

    // Makes room for `count` more bytes. False when that would pass the limit.
    bool reserve(size_t count) {
        if (count > available()) return false;
        bytes_.resize(end_ + count + kSlack);
        return true;
    }

    uint8_t* streamStart() { return bytes_.data() + start_; }
    uint8_t* cursor() { return bytes_.data() + end_; }
    void advance(size_t count) { end_ += count; }

    void finish() { bytes_.resize(end_); }
    void discard() { bytes_.resize(base_); }

private:
    Bytes& bytes_;
    size_t start_;
    size_t base_;  // where this output's bytes begin
    size_t end_;
    size_t limit_;
};

}  // namespace ovp::lzfse
