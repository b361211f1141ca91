// LzfseStreamDecoder: one LzfseBlockStep per block over a window that keeps kHistorySize bytes
// of earlier output; raw blocks are copied through as their bytes arrive.
#include "platform/media/lzfse/LzfseStreamDecoder.h"

#include <algorithm>
#include <new>

#include "platform/media/lzfse/DecoderOutput.h"
#include "platform/media/lzfse/LzfseBlockStep.h"
#include "platform/media/lzfse/LzfseFormat.h"

namespace ovp {

using namespace lzfse;

LzfseStreamDecoder::LzfseStreamDecoder(uint64_t outputLimit) : limit_(outputLimit) {}
LzfseStreamDecoder::~LzfseStreamDecoder() = default;

// Erasing shifts the rest of the window down, so it waits until at least kBatchSize bytes can go
// at once. taken_ counts from the window's front and shrinks by the same amount.
void LzfseStreamDecoder::compact() {
    if (window_.size() <= kHistorySize) return;
    // Bytes not yet taken stay, and so do the last kHistorySize, which matches in later blocks may
    // copy from.
    const size_t drop = std::min(taken_, window_.size() - kHistorySize);
    if (drop < kBatchSize) return;
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(drop));
    taken_ -= drop;
}

LzfseStreamDecoder::Status LzfseStreamDecoder::decode(const uint8_t* data, size_t size, size_t& consumed) {
    consumed = 0;
    // Only final results are stored in status_, and they repeat on every later call with nothing
    // consumed.
    if (status_ != Status::NeedsMoreInput) return status_;
    try {
        while (pendingSize() < kBatchSize) {
            compact();
            const uint8_t* block = data + consumed;
            const size_t left = size - consumed;
            if (rawLeft_ > 0) {
                const size_t count = std::min({rawLeft_, left, kBatchSize - pendingSize()});
                // Zero here means the input ran out: rawLeft_ is positive and the loop condition
                // leaves room in the batch.
                if (count == 0) return Status::NeedsMoreInput;
                window_.insert(window_.end(), block, block + count);
                rawLeft_ -= count;
                produced_ += count;
                consumed += count;
                continue;
            }
            // LzfseBlockStep would wait for the whole raw block. With under 8 bytes left it still
            // gets the block and asks for more input.
            if (left >= kRawHeaderSize && load32(block) == kRawMagic) {
                const size_t count = load32(block + 4);
                // The declared size is checked before any byte is copied: with a limit of 100 and
                // 60 produced, a raw block of 41 is refused.
                if (count > limit_ - produced_) return status_ = Status::TooLarge;
                rawLeft_ = count;
                consumed += kRawHeaderSize;
                continue;
            }
            const uint64_t allowed = limit_ - produced_;
            DecoderOutput out(window_, 0, static_cast<size_t>(std::min<uint64_t>(allowed, SIZE_MAX / 2)));
            const size_t before = window_.size();
            const LzfseBlockStep::Outcome step = LzfseBlockStep::decode(block, left, out, blockDecoder_);
            switch (step.status) {
                case LzfseBlockStep::Status::Decoded:
                    out.finish();
                    produced_ += window_.size() - before;
                    consumed += step.size;
                    break;
                case LzfseBlockStep::Status::EndOfStream:
                    consumed += step.size;
                    return status_ = Status::Complete;
                // consumed stays at the block's magic, so the caller must pass the block again
                // from there with more bytes behind it.
                case LzfseBlockStep::Status::NeedsMoreInput: out.discard(); return Status::NeedsMoreInput;
                case LzfseBlockStep::Status::TooLarge: out.discard(); return status_ = Status::TooLarge;
                case LzfseBlockStep::Status::Corrupt: out.discard(); return status_ = Status::Corrupt;
            }
        }
        // Not stored, so decoding resumes once enough output is taken.
        return Status::OutputReady;
    } catch (const std::bad_alloc&) {
        // No memory for a block this size: nothing may throw out of the library.
        return status_ = Status::Corrupt;
    }
}

}  // namespace ovp
