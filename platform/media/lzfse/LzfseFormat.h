// The fixed facts of the LZFSE stream shared by the encoder and the decoder: block magics,
// table sizes and limits, the L/M/D value tables, and little-endian load/store helpers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ovp::lzfse {

// Block magics, as little-endian u32.
inline constexpr uint32_t kEndOfStreamMagic = 0x24787662;  // "bvx$"
inline constexpr uint32_t kRawMagic = 0x2D787662;          // "bvx-"
inline constexpr uint32_t kV1Magic = 0x31787662;           // "bvx1"
inline constexpr uint32_t kV2Magic = 0x32787662;           // "bvx2"
inline constexpr uint32_t kLzvnMagic = 0x6E787662;         // "bvxn"

inline constexpr size_t kRawHeaderSize = 8;
inline constexpr size_t kLzvnHeaderSize = 12;
inline constexpr size_t kV1HeaderSize = 772;
inline constexpr size_t kV2FixedHeaderSize = 32;
// 360 frequency codes of at most 14 bits each.
inline constexpr size_t kV2MaxHeaderSize = kV2FixedHeaderSize + 630;

// Symbols and states of the four FSE tables.
inline constexpr int kLiteralSymbols = 256;
inline constexpr int kLSymbols = 20;
inline constexpr int kMSymbols = 20;
inline constexpr int kDSymbols = 64;
inline constexpr int kLiteralStateBits = 10;
inline constexpr int kLStateBits = 6;
inline constexpr int kMStateBits = 6;
inline constexpr int kDStateBits = 8;
inline constexpr int kLiteralStates = 1 << kLiteralStateBits;
inline constexpr int kLStates = 1 << kLStateBits;
inline constexpr int kMStates = 1 << kMStateBits;
inline constexpr int kDStates = 1 << kDStateBits;
inline constexpr int kFrequencyCount = kLSymbols + kMSymbols + kDSymbols + kLiteralSymbols;  // 360

// Per-block limits of an LZFSE block.
inline constexpr uint32_t kMaxLiterals = 40000;
inline constexpr uint32_t kMaxMatches = 10000;
inline constexpr uint32_t kMaxL = 315;
inline constexpr uint32_t kMaxM = 2359;
inline constexpr uint32_t kMaxD = 262139;
// LZVN distances fit 16 bits.
inline constexpr uint32_t kMaxLzvnD = 65535;

// Base value and extra-bit count of each L, M and D symbol.
struct ValueTables {
    std::array<uint8_t, kLSymbols> lExtra{};
    std::array<uint32_t, kLSymbols> lBase{};
    std::array<uint8_t, kMSymbols> mExtra{};
    std::array<uint32_t, kMSymbols> mBase{};
    std::array<uint8_t, kDSymbols> dExtra{};
    std::array<uint32_t, kDSymbols> dBase{};
};

constexpr ValueTables makeValueTables() {
    ValueTables t;
    constexpr uint8_t lHigh[4] = {2, 3, 5, 8};
    constexpr uint8_t mHigh[4] = {3, 5, 8, 11};
    uint32_t lNext = 0;
    uint32_t mNext = 0;
    for (int s = 0; s < kLSymbols; ++s) {
        t.lExtra[s] = s < 16 ? 0 : lHigh[s - 16];
        t.mExtra[s] = s < 16 ? 0 : mHigh[s - 16];
        t.lBase[s] = lNext;
        t.mBase[s] = mNext;
        lNext += uint32_t{1} << t.lExtra[s];
        mNext += uint32_t{1} << t.mExtra[s];
    }
    uint32_t dNext = 0;
    for (int s = 0; s < kDSymbols; ++s) {
        t.dExtra[s] = static_cast<uint8_t>(s / 4);
        t.dBase[s] = dNext;
        dNext += uint32_t{1} << t.dExtra[s];
    }
    return t;
}

inline constexpr ValueTables kValues = makeValueTables();
static_assert(kValues.lBase[19] + (1u << kValues.lExtra[19]) - 1 == kMaxL);
static_assert(kValues.mBase[19] + (1u << kValues.mExtra[19]) - 1 == kMaxM);
static_assert(kValues.dBase[63] + (1u << kValues.dExtra[63]) - 1 == kMaxD);

// The symbol coding a value: the largest symbol whose base does not exceed it.
inline int lSymbol(uint32_t l) {
    if (l < 16) return static_cast<int>(l);
    return l < 20 ? 16 : l < 28 ? 17 : l < 60 ? 18 : 19;
}

inline int mSymbol(uint32_t m) {
    if (m < 16) return static_cast<int>(m);
    return m < 24 ? 16 : m < 56 ? 17 : m < 312 ? 18 : 19;
}

// D symbols come in groups of four sharing g extra bits, the group starting at 4(2^g - 1).
inline int dSymbol(uint32_t d) {
    const int g = (31 - __builtin_clz(d + 4)) - 2;
    const uint32_t groupBase = 4 * ((uint32_t{1} << g) - 1);
    return 4 * g + static_cast<int>((d - groupBase) >> g);
}

inline uint16_t load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }
inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }
inline void store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the loads above assume a little-endian host");

}  // namespace ovp::lzfse
