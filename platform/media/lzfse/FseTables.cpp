// Builds the tANS decoder and encoder tables of an LZFSE block and normalises symbol counts.
#include "platform/media/lzfse/FseTables.h"

namespace ovp::lzfse {
namespace {

// The argument must not be 0, for which __builtin_clz is undefined; the builders below skip
// symbols of frequency 0 first. For example, 5 gives 2.
int floorLog2(uint32_t v) { return 31 - __builtin_clz(v); }

}  // namespace

// The sum is 32 bits wide, so 16-bit frequencies cannot wrap it: even 256 of them at 65,535 stay
// below 2^24.
bool FseTables::frequenciesFit(const uint16_t* frequencies, int symbols, int states) {
    uint32_t sum = 0;
    for (int s = 0; s < symbols; ++s) sum += frequencies[s];
    return sum <= static_cast<uint32_t>(states);
}

void FseTables::buildLiteralDecoder(const uint16_t* frequencies, int stateBits, LiteralEntry* table) {
    const int states = 1 << stateBits;
    int next = 0;
    for (int s = 0; s < 256; ++s) {
        const int f = frequencies[s];
        if (f == 0) continue;
        // A symbol's f states share all N next states between them, some reading k bits and the
        // rest k - 1. With N = 1024 and f = 3, k is 9 and j0 is 1: state 0 reads 9 bits onto base
        // 512, states 1 and 2 read 8 bits onto bases 0 and 256. Together they cover 0..1023
        // exactly once, so a decoded state stays inside the table.
        const int k = stateBits - floorLog2(static_cast<uint32_t>(f));
        const int j0 = ((2 * states) >> k) - f;
        for (int j = 0; j < f; ++j) {
            LiteralEntry& e = table[next + j];
            e.symbol = static_cast<uint8_t>(s);
            if (j < j0) {
                e.bits = static_cast<uint8_t>(k);
                e.base = static_cast<uint16_t>(((f + j) << k) - states);
            } else {
                e.bits = static_cast<uint8_t>(k - 1);
                e.base = static_cast<uint16_t>((j - j0) << (k - 1));
            }
        }
        next += f;
    }
    // The decoder reuses its tables from block to block, so leftover states must be overwritten or
    // they would keep an earlier block's entries.
    for (; next < states; ++next) table[next] = LiteralEntry{0, 0, 0};
}

void FseTables::buildValueDecoder(const uint16_t* frequencies, int symbols, int stateBits,
                                  const uint8_t* extraBits, const uint32_t* valueBases, ValueEntry* table) {
    const int states = 1 << stateBits;
    int next = 0;
    for (int s = 0; s < symbols; ++s) {
        const int f = frequencies[s];
        if (f == 0) continue;
        const int k = stateBits - floorLog2(static_cast<uint32_t>(f));
        const int j0 = ((2 * states) >> k) - f;
        for (int j = 0; j < f; ++j) {
            ValueEntry& e = table[next + j];
            e.valueBits = extraBits[s];
            e.valueBase = valueBases[s];
            if (j < j0) {
                // The extra bits are counted in here so that decodeValue needs a single read; it
                // then splits the result at valueBits.
                e.totalBits = static_cast<uint8_t>(k + extraBits[s]);
                e.stateBase = static_cast<uint16_t>(((f + j) << k) - states);
            } else {
                e.totalBits = static_cast<uint8_t>(k - 1 + extraBits[s]);
                e.stateBase = static_cast<uint16_t>((j - j0) << (k - 1));
            }
        }
        next += f;
    }
    for (; next < states; ++next) table[next] = ValueEntry{0, 0, 0, 0};
}

void FseTables::buildEncoder(const uint16_t* frequencies, int symbols, int stateBits, EncoderSymbol* table) {
    const int states = 1 << stateBits;
    int first = 0;
    for (int s = 0; s < symbols; ++s) {
        const int f = frequencies[s];
        if (f == 0) {
            table[s] = EncoderSymbol{0, 0, 0};
            continue;
        }
        const int k = stateBits - floorLog2(static_cast<uint32_t>(f));
        table[s].k = static_cast<uint8_t>(k);
        // The mirror of the decoder's split. With N = 1024 and f = 3 the threshold is 512: states
        // from 512 up write 9 bits and reach the symbol's first state, lower ones write 8 and
        // reach its second or third.
        table[s].threshold = static_cast<uint16_t>((f << k) - states);
        // Negative for the first symbol in use, since (x + N) >> bits starts at f rather than 0.
        table[s].delta = first - f;
        first += f;
    }
}

void FseTables::normalize(const uint32_t* counts, int symbols, uint32_t total, int stateBits,
                          uint16_t* frequencies) {
    const int states = 1 << stateBits;
    // counts[i] * N / total rounded to nearest, in 31-bit fixed point.
    const uint64_t step = total == 0 ? 0 : (uint64_t{1} << 31) / total;
    const int shift = 30 - stateBits;
    int sum = 0;
    int largest = 0;
    for (int s = 0; s < symbols; ++s) {
        // The first shift leaves twice the scaled count, so adding 1 and halving rounds to
        // nearest. With N = 64 and total 3, a count of 1 becomes 42, then 21, and a count of 2
        // becomes 85, then 43.
        int f = static_cast<int>(((counts[s] * step >> shift) + 1) >> 1);
        if (f == 0 && counts[s] > 0) f = 1;
        frequencies[s] = static_cast<uint16_t>(f);
        sum += f;
        if (f > frequencies[largest]) largest = s;
    }
    int remainder = states - sum;
    // A shortage goes wholly to the largest symbol, as does an excess below a quarter of its
    // frequency. With total 0, symbol 0 receives all the states.
    if (-remainder < (frequencies[largest] >> 2)) {
        frequencies[largest] = static_cast<uint16_t>(frequencies[largest] + remainder);
        return;
    }
    // Too many states handed out: take them back from every symbol in rounds, the first
    // round taking the most, never bringing a counted symbol below 1.
    int excess = -remainder;
    for (int round = 3; excess > 0; round = round > 0 ? round - 1 : 0) {
        for (int s = 0; s < symbols && excess > 0; ++s) {
            if (frequencies[s] <= 1) continue;
            // Round 0 can take a frequency down to 1 and repeats until the excess is gone, so
            // there must be no more counted symbols than states.
            int take = (frequencies[s] - 1) >> round;
            if (take > excess) take = excess;
            frequencies[s] = static_cast<uint16_t>(frequencies[s] - take);
            excess -= take;
        }
    }
}

}  // namespace ovp::lzfse
