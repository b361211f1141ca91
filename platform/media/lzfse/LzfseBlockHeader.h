// The header of an LZFSE block (`bvx1` or `bvx2`): counts, payload sizes, initial FSE states
// and the 360 symbol frequencies. Reads both header forms and writes the compressed (v2) one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/media/lzfse/LzfseFormat.h"

namespace ovp::lzfse {

struct LzfseBlockHeader {
    enum class Parse { Ok, NeedsMoreInput, Corrupt };

    uint32_t rawBytes = 0;
    uint32_t literalCount = 0;
    uint32_t matchCount = 0;
    uint32_t literalPayloadBytes = 0;
    uint32_t lmdPayloadBytes = 0;
    int32_t literalBits = 0;  // -7..0
    int32_t lmdBits = 0;      // -7..0
    uint16_t literalStates[4] = {};
    uint16_t lState = 0;
    uint16_t mState = 0;
    uint16_t dState = 0;
    // L (20), M (20), D (64) and literal (256) frequencies, in that order.
    uint16_t frequencies[kFrequencyCount] = {};
    size_t headerSize = 0;  // bytes from the magic to the literal payload

    const uint16_t* lFrequencies() const { return frequencies; }
    const uint16_t* mFrequencies() const { return frequencies + kLSymbols; }
    const uint16_t* dFrequencies() const { return frequencies + kLSymbols + kMSymbols; }
    const uint16_t* literalFrequencies() const { return frequencies + kLSymbols + kMSymbols + kDSymbols; }
    uint16_t* lFrequencies() { return frequencies; }
    uint16_t* mFrequencies() { return frequencies + kLSymbols; }
    uint16_t* dFrequencies() { return frequencies + kLSymbols + kMSymbols; }
    uint16_t* literalFrequencies() { return frequencies + kLSymbols + kMSymbols + kDSymbols; }

    // Bytes of the whole block: header and both payloads.
    size_t blockSize() const { return headerSize + literalPayloadBytes + lmdPayloadBytes; }

    // Reads the header of the block starting (magic included) at `data`, `size` bytes being
    // available, and checks every field, and that the whole block is present. The magic must
    // be kV1Magic or kV2Magic.
    static Parse parse(const uint8_t* data, size_t size, LzfseBlockHeader& header);

    // Writes the v2 form at `out` (room for kV2MaxHeaderSize + 8 bytes) and sets headerSize.
    // Returns the number of bytes written.
    size_t writeV2(uint8_t* out);

private:
    static Parse parseV1(const uint8_t* data, size_t size, LzfseBlockHeader& header);
    static Parse parseV2(const uint8_t* data, size_t size, LzfseBlockHeader& header);
    Parse check(size_t available) const;
};

}  // namespace ovp::lzfse
