// Decoder of an LZFSE stream that arrives and leaves in pieces: it decodes each block as soon
// as all of it is present and hands its bytes out, keeping only the window of earlier output
// that later matches may reach into. Memory stays bounded by that window, one batch of output
// and one block (raw blocks, which may claim up to 4 GiB, are passed through in pieces), however
// long the stream is. Used by the LZFSE compression stream; one caller thread at a time.
//
// The output limit counts every byte the stream produces; a block that would pass it ends the
// stream with TooLarge, before its bytes are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/foundation/Value.h"
#include "platform/media/lzfse/LzfseBlockDecoder.h"

namespace ovp {

class LzfseStreamDecoder {
public:
    enum class Status {
        NeedsMoreInput,  // the input ends inside a block: pass the rest of it along with more
        OutputReady,     // a batch of output waits: take it, then call again
        Complete,        // the end-of-stream marker was reached
        Corrupt,
        TooLarge,  // the stream holds more than the output limit
    };

    // Output kept for matches: at least the farthest distance the format has (262,139).
    static constexpr size_t kHistorySize = size_t{1} << 18;
    // Output gathered before decoding pauses for the caller to take it.
    static constexpr size_t kBatchSize = size_t{1} << 20;

    explicit LzfseStreamDecoder(uint64_t outputLimit = std::numeric_limits<uint64_t>::max());
    ~LzfseStreamDecoder();
    LzfseStreamDecoder(const LzfseStreamDecoder&) = delete;
    LzfseStreamDecoder& operator=(const LzfseStreamDecoder&) = delete;

    // Decodes from `data`, the input the earlier calls did not consume followed by any new
    // input. `consumed` tells how much of it is used up (whole blocks, and raw blocks' bytes as
    // they come). Complete, Corrupt and TooLarge stay the answer once given.
    Status decode(const uint8_t* data, size_t size, size_t& consumed);

    // Decoded bytes not yet taken.
    const uint8_t* pending() const { return window_.data() + taken_; }
    size_t pendingSize() const { return window_.size() - taken_; }
    void take(size_t count) { taken_ += count; }

    // Bytes the stream has produced so far.
    uint64_t produced() const { return produced_; }

private:
    // Drops output that is taken and beyond the window, when that is worth the move.
    void compact();

    uint64_t limit_;
    uint64_t produced_ = 0;
    Bytes window_;      // kept history, then output not yet taken
    size_t taken_ = 0;  // window_[0, taken_) has been handed out
    size_t rawLeft_ = 0;  // bytes of a raw block still to come
    Status status_ = Status::NeedsMoreInput;
    std::unique_ptr<lzfse::LzfseBlockDecoder> blockDecoder_;  // made at the first LZFSE block
};

}  // namespace ovp
