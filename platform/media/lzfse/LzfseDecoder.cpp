// Walks the blocks of an LZFSE stream, one LzfseBlockStep each. A block is decoded only once
// all of it is present, so a truncated stream is told apart from a damaged one.
#include "platform/media/lzfse/LzfseDecoder.h"

#include <memory>
#include <new>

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

LzfseDecoder::Outcome LzfseDecoder::decodeStream(const uint8_t* data, size_t size, Bytes& output,
                                                 size_t outputLimit) {
    DecoderOutput out(output, outputLimit);
    std::unique_ptr<LzfseBlockDecoder> blockDecoder;  // made at the first LZFSE block
    size_t pos = 0;
    for (;;) {
        const LzfseBlockStep::Outcome step = LzfseBlockStep::decode(data + pos, size - pos, out, blockDecoder);
        switch (step.status) {
            case LzfseBlockStep::Status::Decoded: pos += step.size; break;
            case LzfseBlockStep::Status::EndOfStream: out.finish(); return Outcome{Status::Complete, pos + step.size};
            case LzfseBlockStep::Status::NeedsMoreInput: out.discard(); return Outcome{Status::NeedsMoreInput, pos};
            case LzfseBlockStep::Status::Corrupt:
            case LzfseBlockStep::Status::TooLarge: out.discard(); return Outcome{Status::Corrupt, pos};
        }
    }
}

}  // namespace ovp
