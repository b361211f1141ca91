// Decodes LZFSE blocks. The work is split in passes: the literals, then every triple decoded
// and checked (literal budget, distances) while the block's output size is added up, then
// the copies, which need no checks and run with wild copies into the reserved output.
#include "platform/media/lzfse/LzfseBlockDecoder.h"

#include "platform/media/lzfse/BackwardBitReader.h"
#include "platform/media/lzfse/FseTables.h"
#include "platform/media/lzfse/WildCopy.h"

namespace ovp::lzfse {

struct LzfseBlockDecoder::Scratch {
    // Wild copies read up to 15 bytes past the literals in use.
    uint8_t literals[kMaxLiterals + 64] = {};
    uint16_t l[kMaxMatches] = {};
    uint16_t m[kMaxMatches] = {};
    uint32_t d[kMaxMatches] = {};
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
    size_t total = 0;
    if (!decodeTriples(header, block, output.produced(), total)) return false;
    if (!output.reserve(total)) return false;

    uint8_t* out = output.cursor();
    const uint8_t* literal = s.literals;
    for (uint32_t i = 0; i < header.matchCount; ++i) {
        const uint32_t l = s.l[i];
        const uint32_t m = s.m[i];
        wildCopy(out, literal, l);
        out += l;
        literal += l;
        copyMatch(out, s.d[i], m);
        out += m;
    }
    output.advance(total);
    return true;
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

bool LzfseBlockDecoder::decodeTriples(const LzfseBlockHeader& header, const uint8_t* block, size_t produced,
                                      size_t& total) {
    const uint8_t* begin = block + header.headerSize + header.literalPayloadBytes;
    const uint8_t* end = begin + header.lmdPayloadBytes;
    if (!paddingIsZero(end, header.lmdBits)) return false;
    BackwardBitReader reader;
    reader.start(begin, end, header.lmdBits);
    Scratch& s = *scratch_;
    uint32_t lState = header.lState;
    uint32_t mState = header.mState;
    uint32_t dState = header.dState;
    uint32_t literalsLeft = header.literalCount;
    uint32_t previous = 0;  // no distance yet in this block
    const size_t start = produced;
    for (uint32_t i = 0; i < header.matchCount; ++i) {
        reader.refill();
        const uint32_t l = decodeValue(s.lTable, lState, reader);
        const uint32_t m = decodeValue(s.mTable, mState, reader);
        uint32_t d = decodeValue(s.dTable, dState, reader);
        if (reader.exhausted()) return false;
        if (d == 0) {
            d = previous;
        } else {
            previous = d;
        }
        if (l > literalsLeft) return false;
        literalsLeft -= l;
        produced += l;
        // Every triple needs a usable distance, literal-only ones included.
        if (d == 0 || d > produced) return false;
        produced += m;
        s.l[i] = static_cast<uint16_t>(l);
        s.m[i] = static_cast<uint16_t>(m);
        s.d[i] = d;
    }
    total = produced - start;
    return true;
}

}  // namespace ovp::lzfse
