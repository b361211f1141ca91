// Writes `bvx2` blocks: counts the symbols, normalises them into the four frequency tables,
// then encodes the literals and the triples back to front so the decoder reads them in
// order. All encoder states start at 0; the final states go into the header.
#include "platform/media/lzfse/LzfseBlockEncoder.h"

#include <cstring>

#include "platform/media/lzfse/BackwardBitWriter.h"
#include "platform/media/lzfse/FseTables.h"
#include "platform/media/lzfse/LzfseBlockHeader.h"
#include "platform/media/lzfse/LzfseFormat.h"

namespace ovp::lzfse {

namespace {

// Room kept below the hard limits when deciding to close a block.
constexpr uint32_t kTripleReserve = 9;
constexpr uint32_t kLiteralReserve = 16;

// Literal stream: at most 10 bits per literal. L/M/D stream: 8 zero bytes, then at most 54
// bits per triple. Both leave 8 bytes for the writer's last word.
constexpr size_t kMaxLiteralPayload = kMaxLiterals * 10 / 8 + 8;
constexpr size_t kMaxLmdPayload = 8 + (kMaxMatches * 54 + 7) / 8 + 8;
constexpr size_t kMaxBlockSize = kV2MaxHeaderSize + 8 + kMaxLiteralPayload + kMaxLmdPayload;

// The state after encoding a symbol whose step wrote `bits` bits.
inline uint32_t nextState(const EncoderSymbol& e, uint32_t state, uint32_t states, unsigned bits) {
    return static_cast<uint32_t>(e.delta + static_cast<int32_t>((state + states) >> bits));
}

inline void encodeSymbol(const EncoderSymbol& e, uint32_t& state, uint32_t states,
                         BackwardBitWriter& writer) {
    const unsigned bits = e.k - (state < e.threshold ? 1u : 0u);
    writer.write(state & ((1u << bits) - 1), bits);
    state = nextState(e, state, states, bits);
}

// Extra bits first, then the state bits above them, as one write.
inline void encodeValue(const EncoderSymbol& e, uint32_t extra, unsigned extraBits, uint32_t& state,
                        uint32_t states, BackwardBitWriter& writer) {
    const unsigned bits = e.k - (state < e.threshold ? 1u : 0u);
    writer.write(extra | (uint64_t{state & ((1u << bits) - 1)} << extraBits), extraBits + bits);
    state = nextState(e, state, states, bits);
}

}  // namespace

struct LzfseBlockEncoder::Block {
    uint8_t literals[kMaxLiterals + 4] = {};
    uint16_t l[kMaxMatches] = {};
    uint16_t m[kMaxMatches] = {};
    uint32_t d[kMaxMatches] = {};
    uint8_t lSymbol[kMaxMatches] = {};
    uint8_t mSymbol[kMaxMatches] = {};
    uint8_t dSymbol[kMaxMatches] = {};
    uint32_t literalCount = 0;
    uint32_t matchCount = 0;
    uint32_t rawBytes = 0;
};

LzfseBlockEncoder::LzfseBlockEncoder(Bytes& out) : out_(out), block_(std::make_unique<Block>()) {}
LzfseBlockEncoder::~LzfseBlockEncoder() = default;

void LzfseBlockEncoder::addMatch(const uint8_t* literals, size_t literalCount, size_t matchLength,
                                 uint32_t distance) {
    // Long literal runs go first as literal-only triples; the last piece carries the match.
    while (literalCount > kMaxL) {
        addTriple(literals, kMaxL, 0, 1);
        literals += kMaxL;
        literalCount -= kMaxL;
    }
    uint32_t l = static_cast<uint32_t>(literalCount);
    do {
        const uint32_t m = matchLength > kMaxM ? kMaxM : static_cast<uint32_t>(matchLength);
        addTriple(literals, l, m, distance);
        literals += l;
        l = 0;
        matchLength -= m;
    } while (matchLength > 0);
}

void LzfseBlockEncoder::addLiterals(const uint8_t* literals, size_t literalCount) {
    while (literalCount > 0) {
        const uint32_t l = literalCount > kMaxL ? kMaxL : static_cast<uint32_t>(literalCount);
        addTriple(literals, l, 0, 1);
        literals += l;
        literalCount -= l;
    }
}

void LzfseBlockEncoder::finish() {
    if (block_->matchCount > 0) writeBlock();
}

void LzfseBlockEncoder::addTriple(const uint8_t* literals, uint32_t l, uint32_t m, uint32_t d) {
    Block& b = *block_;
    if (b.matchCount + kTripleReserve > kMaxMatches || b.literalCount + l + kLiteralReserve > kMaxLiterals) {
        writeBlock();
    }
    std::memcpy(b.literals + b.literalCount, literals, l);
    b.literalCount += l;
    b.l[b.matchCount] = static_cast<uint16_t>(l);
    b.m[b.matchCount] = static_cast<uint16_t>(m);
    b.d[b.matchCount] = d;
    ++b.matchCount;
    b.rawBytes += l + m;
}

void LzfseBlockEncoder::writeBlock() {
    Block& b = *block_;
    LzfseBlockHeader header;
    header.rawBytes = b.rawBytes;
    header.matchCount = b.matchCount;

    // Literals are padded with zeros to a multiple of 4 (the decoder runs four states).
    uint32_t literalCount = b.literalCount;
    while (literalCount % 4 != 0) b.literals[literalCount++] = 0;
    header.literalCount = literalCount;

    // A distance equal to the previous triple's is written as 0; "previous" restarts per block.
    uint32_t lCounts[kLSymbols] = {};
    uint32_t mCounts[kMSymbols] = {};
    uint32_t dCounts[kDSymbols] = {};
    uint32_t literalCounts[kLiteralSymbols] = {};
    uint32_t previous = 0;
    for (uint32_t i = 0; i < b.matchCount; ++i) {
        uint32_t d = b.d[i];
        if (d == previous) {
            d = 0;
        } else {
            previous = d;
        }
        b.d[i] = d;
        b.lSymbol[i] = static_cast<uint8_t>(lSymbol(b.l[i]));
        b.mSymbol[i] = static_cast<uint8_t>(mSymbol(b.m[i]));
        b.dSymbol[i] = static_cast<uint8_t>(dSymbol(d));
        ++lCounts[b.lSymbol[i]];
        ++mCounts[b.mSymbol[i]];
        ++dCounts[b.dSymbol[i]];
    }
    for (uint32_t i = 0; i < literalCount; ++i) ++literalCounts[b.literals[i]];
    FseTables::normalize(lCounts, kLSymbols, b.matchCount, kLStateBits, header.lFrequencies());
    FseTables::normalize(mCounts, kMSymbols, b.matchCount, kMStateBits, header.mFrequencies());
    FseTables::normalize(dCounts, kDSymbols, b.matchCount, kDStateBits, header.dFrequencies());
    FseTables::normalize(literalCounts, kLiteralSymbols, literalCount, kLiteralStateBits,
                         header.literalFrequencies());

    EncoderSymbol literalTable[kLiteralSymbols];
    EncoderSymbol lTable[kLSymbols];
    EncoderSymbol mTable[kMSymbols];
    EncoderSymbol dTable[kDSymbols];
    FseTables::buildEncoder(header.literalFrequencies(), kLiteralSymbols, kLiteralStateBits, literalTable);
    FseTables::buildEncoder(header.lFrequencies(), kLSymbols, kLStateBits, lTable);
    FseTables::buildEncoder(header.mFrequencies(), kMSymbols, kMStateBits, mTable);
    FseTables::buildEncoder(header.dFrequencies(), kDSymbols, kDStateBits, dTable);

    const size_t blockStart = out_.size();
    out_.resize(blockStart + kMaxBlockSize);
    // The header's size depends only on the frequencies: write it once to learn it, and
    // again at the end with the payload sizes and states.
    const size_t headerSize = header.writeV2(out_.data() + blockStart);
    uint8_t* const literalPayload = out_.data() + blockStart + headerSize;

    // Literals, last group first, state 3 to state 0 within a group.
    BackwardBitWriter literalWriter(literalPayload);
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (uint32_t i = literalCount; i > 0; i -= 4) {
        encodeSymbol(literalTable[b.literals[i - 1]], s3, kLiteralStates, literalWriter);
        encodeSymbol(literalTable[b.literals[i - 2]], s2, kLiteralStates, literalWriter);
        encodeSymbol(literalTable[b.literals[i - 3]], s1, kLiteralStates, literalWriter);
        encodeSymbol(literalTable[b.literals[i - 4]], s0, kLiteralStates, literalWriter);
        literalWriter.flush();
    }
    int literalBits = 0;
    const size_t literalBytes = literalWriter.finish(literalBits);

    // Triples, last first: D, M, L, each as extra bits then state bits.
    uint8_t* const lmdPayload = literalPayload + literalBytes;
    std::memset(lmdPayload, 0, 8);
    BackwardBitWriter lmdWriter(lmdPayload + 8);
    uint32_t lState = 0, mState = 0, dState = 0;
    for (uint32_t i = b.matchCount; i-- > 0;) {
        const int ds = b.dSymbol[i];
        const int ms = b.mSymbol[i];
        const int ls = b.lSymbol[i];
        encodeValue(dTable[ds], b.d[i] - kValues.dBase[ds], kValues.dExtra[ds], dState, kDStates, lmdWriter);
        encodeValue(mTable[ms], b.m[i] - kValues.mBase[ms], kValues.mExtra[ms], mState, kMStates, lmdWriter);
        encodeValue(lTable[ls], b.l[i] - kValues.lBase[ls], kValues.lExtra[ls], lState, kLStates, lmdWriter);
        lmdWriter.flush();
    }
    int lmdBits = 0;
    const size_t lmdBytes = 8 + lmdWriter.finish(lmdBits);

    header.literalPayloadBytes = static_cast<uint32_t>(literalBytes);
    header.lmdPayloadBytes = static_cast<uint32_t>(lmdBytes);
    header.literalBits = literalBits;
    header.lmdBits = lmdBits;
    header.literalStates[0] = static_cast<uint16_t>(s0);
    header.literalStates[1] = static_cast<uint16_t>(s1);
    header.literalStates[2] = static_cast<uint16_t>(s2);
    header.literalStates[3] = static_cast<uint16_t>(s3);
    header.lState = static_cast<uint16_t>(lState);
    header.mState = static_cast<uint16_t>(mState);
    header.dState = static_cast<uint16_t>(dState);
    header.writeV2(out_.data() + blockStart);
    out_.resize(blockStart + headerSize + literalBytes + lmdBytes);

    b.literalCount = 0;
    b.matchCount = 0;
    b.rawBytes = 0;
}

}  // namespace ovp::lzfse
