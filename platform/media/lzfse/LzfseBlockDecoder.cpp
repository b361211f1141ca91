// Decodes LZFSE blocks: first the literals, then the triples, each checked (literal budget,
// distance, room) and executed at once with wild copies. Room for the block's output is
// reserved from the header's n_raw_bytes, which is only a hint: if the triples need more,
// the room grows, always within the output limit.
#include "platform/media/lzfse/LzfseBlockDecoder.h"

#include <algorithm>

#include "platform/media/lzfse/BackwardBitReader.h"
#include "platform/media/lzfse/FseTables.h"
#include "platform/media/lzfse/WildCopy.h"

namespace ovp::lzfse {

struct LzfseBlockDecoder::Scratch {
    // Wild copies read up to 15 bytes past the literals in use.
    uint8_t literals[kMaxLiterals + 64] = {};
    LiteralEntry literalTable[kLiteralStates] = {};
    ValueEntry lTable[kLStates] = {};
    ValueEntry mTable[kMStates] = {};
    ValueEntry dTable[kDStates] = {};
};

namespace {

// The top `-bits` bits of a stream's last byte are padding and must be zero.
bool paddingIsZero(const uint8_t* end, int bits) {
    return bits == 0 || (end[-1] >> (8 + bits)) == 0;
}

inline uint32_t decodeValue(const ValueEntry* table, uint32_t& state, BackwardBitReader& reader) {
    const ValueEntry e = table[state];
    const uint64_t bits = reader.read(e.totalBits);
    state = e.stateBase + static_cast<uint32_t>(bits >> e.valueBits);
    return e.valueBase + static_cast<uint32_t>(bits & ((uint64_t{1} << e.valueBits) - 1));
}

}  // namespace

LzfseBlockDecoder::LzfseBlockDecoder() : scratch_(std::make_unique<Scratch>()) {}
LzfseBlockDecoder::~LzfseBlockDecoder() = default;

bool LzfseBlockDecoder::decode(const LzfseBlockHeader& header, const uint8_t* block, DecoderOutput& output) {
    Scratch& s = *scratch_;
    FseTables::buildLiteralDecoder(header.literalFrequencies(), kLiteralStateBits, s.literalTable);
    FseTables::buildValueDecoder(header.lFrequencies(), kLSymbols, kLStateBits, kValues.lExtra.data(),
                                 kValues.lBase.data(), s.lTable);
    FseTables::buildValueDecoder(header.mFrequencies(), kMSymbols, kMStateBits, kValues.mExtra.data(),
                                 kValues.mBase.data(), s.mTable);
    FseTables::buildValueDecoder(header.dFrequencies(), kDSymbols, kDStateBits, kValues.dExtra.data(),
                                 kValues.dBase.data(), s.dTable);
    if (!decodeLiterals(header, block)) return false;
    return decodeTriples(header, block, output);
}

bool LzfseBlockDecoder::decodeLiterals(const LzfseBlockHeader& header, const uint8_t* block) {
    const uint8_t* begin = block + header.headerSize;
    const uint8_t* end = begin + header.literalPayloadBytes;
    if (header.literalPayloadBytes > 0 && !paddingIsZero(end, header.literalBits)) return false;
    // The header lies before the payload, so the reader's look-back stays inside the block.
    BackwardBitReader reader;
    reader.start(begin, end, header.literalBits);
    const LiteralEntry* table = scratch_->literalTable;
    uint8_t* out = scratch_->literals;
    uint32_t s0 = header.literalStates[0];
    uint32_t s1 = header.literalStates[1];
    uint32_t s2 = header.literalStates[2];
    uint32_t s3 = header.literalStates[3];
    for (uint32_t i = 0; i < header.literalCount; i += 4) {
        reader.refill();
        LiteralEntry e = table[s0];
        out[i] = e.symbol;
        s0 = e.base + static_cast<uint32_t>(reader.read(e.bits));
        e = table[s1];
        out[i + 1] = e.symbol;
        s1 = e.base + static_cast<uint32_t>(reader.read(e.bits));
        e = table[s2];
        out[i + 2] = e.symbol;
        s2 = e.base + static_cast<uint32_t>(reader.read(e.bits));
        e = table[s3];
        out[i + 3] = e.symbol;
        s3 = e.base + static_cast<uint32_t>(reader.read(e.bits));
        if (reader.exhausted()) return false;
    }
    return true;
}

bool LzfseBlockDecoder::decodeTriples(const LzfseBlockHeader& header, const uint8_t* block,
                                      DecoderOutput& output) {
    const uint8_t* begin = block + header.headerSize + header.literalPayloadBytes;
    const uint8_t* end = begin + header.lmdPayloadBytes;
    if (!paddingIsZero(end, header.lmdBits)) return false;
    BackwardBitReader reader;
    reader.start(begin, end, header.lmdBits);
    const Scratch& s = *scratch_;

    // The most this block can produce (or the limit allows); the header's size counts as a
    // hint within that, and within what a plausible ratio gives, so a lying header costs little.
    const size_t largest =
        std::min(header.literalCount + size_t{header.matchCount} * kMaxM, output.available());
    const size_t plausible = std::max(header.blockSize() * 64, size_t{1} << 20);
    size_t room = std::min({size_t{header.rawBytes}, largest, plausible});
    if (!output.reserve(room)) return false;
    uint8_t* streamStart = output.streamStart();
    uint8_t* blockStart = output.cursor();
    uint8_t* out = blockStart;
    uint8_t* outEnd = blockStart + room;

    const uint8_t* literal = s.literals;
    const uint8_t* const literalEnd = s.literals + header.literalCount;
    uint32_t lState = header.lState;
    uint32_t mState = header.mState;
    uint32_t dState = header.dState;
    uint32_t previous = 0;  // no distance yet in this block
    for (uint32_t i = 0; i < header.matchCount; ++i) {
        reader.refill();
        const uint32_t l = decodeValue(s.lTable, lState, reader);
        const uint32_t m = decodeValue(s.mTable, mState, reader);
        uint32_t d = decodeValue(s.dTable, dState, reader);
        if (reader.exhausted()) return false;
        // D = 0 repeats the previous distance (as a select: reuse is frequent and irregular).
        d = d != 0 ? d : previous;
        previous = d;
        if (l > static_cast<size_t>(literalEnd - literal)) return false;
        if (l + m > static_cast<size_t>(outEnd - out)) {
            // More output than the header said: grow the room (the vector may move).
            const size_t done = static_cast<size_t>(out - blockStart);
            const size_t needed = done + l + m;
            if (needed > largest) return false;  // past the output limit
            room = std::min(std::max(needed, room * 2), largest);
            if (!output.reserve(room)) return false;
            streamStart = output.streamStart();
            blockStart = output.cursor();
            out = blockStart + done;
            outEnd = blockStart + room;
        }
        wildCopy(out, literal, l);
        out += l;
        literal += l;
        // Every triple needs a usable distance, literal-only ones included.
        if (d == 0 || d > static_cast<size_t>(out - streamStart)) return false;
        copyMatch(out, d, m);
        out += m;
    }
    output.advance(static_cast<size_t>(out - blockStart));
    return true;
}

}  // namespace ovp::lzfse
