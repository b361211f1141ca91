// Walks the blocks of an LZFSE stream and hands each to its decoder. A block is decoded only
// once all of it is present, so a truncated stream is told apart from a damaged one.
#include "platform/media/lzfse/LzfseDecoder.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/media/lzfse/DecoderOutput.h"
#include "platform/media/lzfse/LzfseBlockDecoder.h"
#include "platform/media/lzfse/LzfseBlockHeader.h"
#include "platform/media/lzfse/LzfseFormat.h"
#include "platform/media/lzfse/LzvnDecoder.h"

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
    auto fail = [&](Status status) {
        out.discard();
        return Outcome{status, pos};
    };

    for (;;) {
        const uint8_t* block = data + pos;
        const size_t left = size - pos;
        if (left < 4) return fail(Status::NeedsMoreInput);
        const uint32_t magic = load32(block);
        switch (magic) {
            case kEndOfStreamMagic:
                out.finish();
                return Outcome{Status::Complete, pos + 4};

            case kRawMagic: {
                if (left < kRawHeaderSize) return fail(Status::NeedsMoreInput);
                const size_t count = load32(block + 4);
                if (count > left - kRawHeaderSize) return fail(Status::NeedsMoreInput);
                if (!out.reserve(count)) return fail(Status::Corrupt);
                if (count > 0) std::memcpy(out.cursor(), block + kRawHeaderSize, count);
                out.advance(count);
                pos += kRawHeaderSize + count;
                break;
            }

            case kLzvnMagic: {
                if (left < kLzvnHeaderSize) return fail(Status::NeedsMoreInput);
                const size_t rawBytes = load32(block + 4);
                const size_t payloadBytes = load32(block + 8);
                if (payloadBytes > left - kLzvnHeaderSize) return fail(Status::NeedsMoreInput);
                // A size the payload cannot produce is damage; do not reserve room for it.
                if (rawBytes > payloadBytes * LzvnDecoder::kMaxExpansion) return fail(Status::Corrupt);
                if (!out.reserve(rawBytes)) return fail(Status::Corrupt);
                if (!LzvnDecoder::decode(block + kLzvnHeaderSize, payloadBytes, rawBytes, data + size, out)) {
                    return fail(Status::Corrupt);
                }
                pos += kLzvnHeaderSize + payloadBytes;
                break;
            }

            case kV1Magic:
            case kV2Magic: {
                LzfseBlockHeader header;
                switch (LzfseBlockHeader::parse(block, left, header)) {
                    case LzfseBlockHeader::Parse::Ok: break;
                    case LzfseBlockHeader::Parse::NeedsMoreInput: return fail(Status::NeedsMoreInput);
                    case LzfseBlockHeader::Parse::Corrupt: return fail(Status::Corrupt);
                }
                if (!blockDecoder) blockDecoder = std::make_unique<LzfseBlockDecoder>();
                if (!blockDecoder->decode(header, block, out)) return fail(Status::Corrupt);
                pos += header.blockSize();
                break;
            }

            default:
                return fail(Status::Corrupt);
        }
    }
}

}  // namespace ovp
