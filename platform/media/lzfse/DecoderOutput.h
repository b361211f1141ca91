// The decoders' view of the caller's output vector: bytes are appended in place, always with
// some slack after the end so that copies may run a few bytes past it, within the caller's
// output limit. On failure everything this stream appended is taken back.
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
        : bytes_(bytes), start_(bytes.size()), end_(start_), limit_(limit) {}

    // Bytes this stream produced so far (matches may reach back that far).
    size_t produced() const { return end_ - start_; }

    // Bytes the limit still allows.
    size_t available() const { return limit_ - produced(); }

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
    void discard() { bytes_.resize(start_); }

private:
    Bytes& bytes_;
    size_t start_;
    size_t end_;
    size_t limit_;
};

}  // namespace ovp::lzfse
