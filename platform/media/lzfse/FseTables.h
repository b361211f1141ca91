// The tANS tables of an LZFSE block: decoder entries for literals and for L/M/D values, the
// encoder's per-symbol data, and the normalisation of symbol counts into frequencies.
// States are given to symbols contiguously in symbol order (no spreading step).
#pragma once

#include <cstdint>

namespace ovp::lzfse {

// One decoder state of the literal table: emit `symbol`, read `bits` bits r, go to base + r.
struct LiteralEntry {
    uint8_t bits;
    uint8_t symbol;
    uint16_t base;
};

// One decoder state of an L, M or D table. `totalBits` bits are read at once: the high part
// (state bits) is added to `stateBase`, the low `valueBits` bits to `valueBase`.
struct ValueEntry {
    uint8_t totalBits;
    uint8_t valueBits;
    uint16_t stateBase;
    uint32_t valueBase;
};

// What the encoder needs of one symbol: with state x, write k bits when x >= threshold and
// k - 1 bits otherwise, then go to delta + ((x + N) >> bits).
struct EncoderSymbol {
    int32_t delta;
    uint16_t threshold;
    uint8_t k;
};

class FseTables {
public:
    // True when the frequencies sum to at most `states` (the only condition the tables need).
    static bool frequenciesFit(const uint16_t* frequencies, int symbols, int states);

    // Fills `table` (`1 << stateBits` entries). States left over when the frequencies sum to
    // less than N get a harmless entry (no bits, symbol 0, base 0). The frequencies must fit.
    static void buildLiteralDecoder(const uint16_t* frequencies, int stateBits, LiteralEntry* table);
    static void buildValueDecoder(const uint16_t* frequencies, int symbols, int stateBits,
                                  const uint8_t* extraBits, const uint32_t* valueBases, ValueEntry* table);

    // Symbols with frequency 0 get an entry that must never be used.
    static void buildEncoder(const uint16_t* frequencies, int symbols, int stateBits, EncoderSymbol* table);

    // Scales `counts` (totalling `total`) to frequencies summing to exactly 1 << stateBits,
    // every counted symbol getting at least 1.
    static void normalize(const uint32_t* counts, int symbols, uint32_t total, int stateBits,
                          uint16_t* frequencies);
};

}  // namespace ovp::lzfse
