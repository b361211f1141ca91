// LzfseBlockStep: reads the block's magic and header, checks its sizes against the input and
// the output limit, and hands the payload to the block kind's decoder.
#include "platform/media/lzfse/LzfseBlockStep.h"

#include <algorithm>
#include <cstring>

#include "platform/media/lzfse/LzfseBlockHeader.h"
#include "platform/media/lzfse/LzfseFormat.h"
#include "platform/media/lzfse/LzvnDecoder.h"

namespace ovp::lzfse {

// Each sized block passes its checks in one order: header whole, payload whole, then output limit.
// A truncated block that is also too large is therefore reported as NeedsMoreInput first. The
// returned size is what LzfseDecoder adds to its position to reach the next block.
LzfseBlockStep::Outcome LzfseBlockStep::decode(const uint8_t* block, size_t left, DecoderOutput& out,
                                               std::unique_ptr<LzfseBlockDecoder>& blockDecoder) {
    // Outcomes that consume nothing carry size 0, so the caller's position stays at the block's
    // magic.
    auto ended = [](Status status) { return Outcome{status, 0}; };
    if (left < 4) return ended(Status::NeedsMoreInput);
    switch (load32(block)) {
        case kEndOfStreamMagic: return Outcome{Status::EndOfStream, 4};

        case kRawMagic: {
            if (left < kRawHeaderSize) return ended(Status::NeedsMoreInput);
            const size_t count = load32(block + 4);
            // The header size is subtracted from left, which the check above keeps from wrapping,
            // rather than added to an unchecked count. With 10 bytes after the header, a count of
            // 10 passes and 11 asks for more input.
            if (count > left - kRawHeaderSize) return ended(Status::NeedsMoreInput);
            if (count > out.available()) return ended(Status::TooLarge);
            if (!out.reserve(count)) return ended(Status::Corrupt);
            // memcpy needs valid pointers even for length 0, so an empty block skips it.
            if (count > 0) std::memcpy(out.cursor(), block + kRawHeaderSize, count);
            out.advance(count);
            return Outcome{Status::Decoded, kRawHeaderSize + count};
        }

        case kLzvnMagic: {
            if (left < kLzvnHeaderSize) return ended(Status::NeedsMoreInput);
            const size_t rawBytes = load32(block + 4);
            const size_t payloadBytes = load32(block + 8);
            if (payloadBytes > left - kLzvnHeaderSize) return ended(Status::NeedsMoreInput);
            // A size the payload cannot produce is damage; do not reserve room for it.
            if (rawBytes > payloadBytes * LzvnDecoder::kMaxExpansion) return ended(Status::Corrupt);
            if (rawBytes > out.available()) return ended(Status::TooLarge);
            if (!out.reserve(rawBytes)) return ended(Status::Corrupt);
            // The fourth argument is the end of the readable input, which can lie beyond the
            // payload's own end.
            if (!LzvnDecoder::decode(block + kLzvnHeaderSize, payloadBytes, rawBytes, block + left, out)) {
                return ended(Status::Corrupt);
            }
            return Outcome{Status::Decoded, kLzvnHeaderSize + payloadBytes};
        }

        case kV1Magic:
        case kV2Magic: {
            LzfseBlockHeader header;
            switch (LzfseBlockHeader::parse(block, left, header)) {
                case LzfseBlockHeader::Parse::Ok: break;
                case LzfseBlockHeader::Parse::NeedsMoreInput: return ended(Status::NeedsMoreInput);
                case LzfseBlockHeader::Parse::Corrupt: return ended(Status::Corrupt);
            }
            // The caller owns the decoder, so its scratch memory outlives this call; its tables
            // are rebuilt for each block.
            if (!blockDecoder) blockDecoder = std::make_unique<LzfseBlockDecoder>();
            if (!blockDecoder->decode(header, block, out)) {
                // The header's size is a hint, but an honest one that passes the limit says why.
                return ended(header.rawBytes > out.available() ? Status::TooLarge : Status::Corrupt);
            }
            return Outcome{Status::Decoded, header.blockSize()};
        }

        default: return ended(Status::Corrupt);
    }
}

// Repeats the size checks of decode() without an output or a limit; claimedOutput applies the
// limit while summing.
LzfseBlockStep::Claim LzfseBlockStep::claim(const uint8_t* block, size_t left) {
    constexpr Claim kNone{0, 0};
    if (left < 4) return kNone;
    switch (load32(block)) {
        case kRawMagic: {
            if (left < kRawHeaderSize) return kNone;
            const size_t count = load32(block + 4);
            // An empty raw block still has a nonzero size, so the caller's walk goes on past it.
            return count > left - kRawHeaderSize ? kNone : Claim{count, kRawHeaderSize + count};
        }
        case kLzvnMagic: {
            if (left < kLzvnHeaderSize) return kNone;
            const size_t rawBytes = load32(block + 4);
            const size_t payloadBytes = load32(block + 8);
            if (payloadBytes > left - kLzvnHeaderSize) return kNone;
            if (rawBytes > payloadBytes * LzvnDecoder::kMaxExpansion) return kNone;
            return Claim{rawBytes, kLzvnHeaderSize + payloadBytes};
        }
        case kV1Magic:
        case kV2Magic: {
            LzfseBlockHeader header;
            if (LzfseBlockHeader::parse(block, left, header) != LzfseBlockHeader::Parse::Ok) return kNone;
            // The block decoder's own first guess at its room.
            const size_t largest = header.literalCount + size_t{header.matchCount} * kMaxM;
            // Blocks under 16 KiB get the 1 MiB floor: 1,000 bytes give 64,000, raised to
            // 1,048,576, while 100,000 bytes give 6,400,000.
            const size_t plausible = std::max(header.blockSize() * 64, size_t{1} << 20);
            return Claim{std::min({size_t{header.rawBytes}, largest, plausible}), header.blockSize()};
        }
        // The end-of-stream marker also lands here, and its size of 0 ends the caller's walk with
        // the sum so far.
        default: return kNone;
    }
}

}  // namespace ovp::lzfse
