// Walks the blocks of an LZFSE stream, one LzfseBlockStep each. A block is decoded only once
// all of it is present, so a truncated stream is told apart from a damaged one.
#include "platform/media/lzfse/LzfseDecoder.h"

#include <memory>
#include <new>
#include <stdexcept>

#include "platform/foundation/HugePages.h"
#include "platform/media/lzfse/DecoderOutput.h"
#include "platform/media/lzfse/LzfseBlockDecoder.h"
#include "platform/media/lzfse/LzfseBlockStep.h"

namespace ovp {

using namespace lzfse;

LzfseDecoder::Outcome LzfseDecoder::decode(const uint8_t* data, size_t size, Bytes& output,
                                           size_t outputLimit) {
    const size_t originalSize = output.size();
    try {
        return decodeStream(data, size, output, outputLimit);
    } catch (const std::bad_alloc&) {
        // Out of memory for the output: nothing may throw out of the library.
        output.resize(originalSize);
        return Outcome{Status::Corrupt, 0};
    }
}

namespace {

// What the blocks say they hold, up to the limit, read from their headers before decoding.
size_t claimedOutput(const uint8_t* data, size_t size, size_t limit) {
    size_t total = 0;
    for (size_t pos = 0;;) {
        const LzfseBlockStep::Claim claim = LzfseBlockStep::claim(data + pos, size - pos);
        if (claim.size == 0) return total;
        if (claim.rawBytes >= limit - total) return limit;
        total += claim.rawBytes;
        pos += claim.size;
    }
}

}  // namespace

LzfseDecoder::Outcome LzfseDecoder::decodeStream(const uint8_t* data, size_t size, Bytes& output,
                                                 size_t outputLimit) {
    // The output is sized once from the headers rather than grown (and moved) block by
    // block. The sizes are only hints, so decoding still checks every block against the
    // limit, and a reservation the memory cannot give just leaves the growing to the blocks.
    // The room is still untouched: huge pages save most of the faults of filling it.
    try {
        output.reserve(output.size() + claimedOutput(data, size, outputLimit) + DecoderOutput::kSlack);
        HugePages::advise(output.data() + output.size(), output.capacity() - output.size());
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    DecoderOutput out(output, outputLimit);
    std::unique_ptr<LzfseBlockDecoder> blockDecoder;  // made at the first LZFSE block
    size_t pos = 0;
    for (;;) {
        const LzfseBlockStep::Outcome step = LzfseBlockStep::decode(data + pos, size - pos, out, blockDecoder);
        switch (step.status) {
            case LzfseBlockStep::Status::Decoded: pos += step.size; break;
            case LzfseBlockStep::Status::EndOfStream: out.finish(); return Outcome{Status::Complete, pos + step.size};
            case LzfseBlockStep::Status::NeedsMoreInput: out.discard(); return Outcome{Status::NeedsMoreInput, pos};
            case LzfseBlockStep::Status::Corrupt: out.discard(); return Outcome{Status::Corrupt, pos};
            case LzfseBlockStep::Status::TooLarge: out.discard(); return Outcome{Status::Corrupt, pos, true};
        }
    }
}

}  // namespace ovp
