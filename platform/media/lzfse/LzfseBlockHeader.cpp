// Reads and writes LZFSE block headers, including the prefix code of the v2 frequency tables.
#include "platform/media/lzfse/LzfseBlockHeader.h"

#include "platform/media/lzfse/FseTables.h"

namespace ovp::lzfse {
namespace {

// Code length of a frequency, indexed by the low five unread bits.
constexpr uint8_t kCodeLength[32] = {2, 3, 2, 5, 2, 3, 2, 8, 2, 3, 2, 5, 2, 3, 2, 14,
                                     2, 3, 2, 5, 2, 3, 2, 8, 2, 3, 2, 5, 2, 3, 2, 14};

// Undoes frequencyCode. The low bits 0, 01, 011, 0111 and 1111 select the length, and the bits
// above them are an offset from the first value of that length. For example, 10 is coded as 39 in
// 8 bits: 39 & 31 is 7, whose length is 8, and 8 + (39 >> 4) gives 10 again.
uint16_t codeValue(uint64_t bits, int length) {
    switch (length) {
        case 2: return static_cast<uint16_t>((bits >> 1) & 1);
        case 3: return static_cast<uint16_t>(2 + ((bits >> 2) & 1));
        case 5: return static_cast<uint16_t>(4 + ((bits >> 3) & 3));
        case 8: return static_cast<uint16_t>(8 + ((bits >> 4) & 15));
        default: return static_cast<uint16_t>(24 + ((bits >> 4) & 1023));
    }
}

// The code of a frequency 0..1047, as the bits in reading order (LSB first) and its length.
void frequencyCode(uint32_t value, uint32_t& bits, int& length) {
    if (value < 2) {
        bits = value << 1, length = 2;
    } else if (value < 4) {
        bits = 1 | ((value - 2) << 2), length = 3;
    } else if (value < 8) {
        bits = 3 | ((value - 4) << 3), length = 5;
    } else if (value < 24) {
        bits = 7 | ((value - 8) << 4), length = 8;
    } else {
        // The offset has 10 bits here, so a value above 1047 would spill into the code that
        // follows.
        bits = 15 | ((value - 24) << 4), length = 14;
    }
}

}  // namespace

// Reads the magic before any size test, so at least four bytes must be readable. Whatever is not
// v1 is taken as v2 without a further look at the magic, so the caller must already have
// recognised it.
LzfseBlockHeader::Parse LzfseBlockHeader::parse(const uint8_t* data, size_t size, LzfseBlockHeader& header) {
    return load32(data) == kV1Magic ? parseV1(data, size, header) : parseV2(data, size, header);
}

LzfseBlockHeader::Parse LzfseBlockHeader::parseV1(const uint8_t* data, size_t size,
                                                  LzfseBlockHeader& header) {
    // The one size test covers the fixed offsets read below; whether the payloads have arrived is
    // left to check.
    if (size < kV1HeaderSize) return Parse::NeedsMoreInput;
    header.rawBytes = load32(data + 4);
    // Bytes 8..11 hold a payload size that says nothing the two stream sizes do not.
    header.literalCount = load32(data + 12);
    header.matchCount = load32(data + 16);
    header.literalPayloadBytes = load32(data + 20);
    header.lmdPayloadBytes = load32(data + 24);
    // Stored as a plain signed number, so unlike in v2 any 32-bit value can turn up here, and
    // check has to enforce -7..0.
    header.literalBits = static_cast<int32_t>(load32(data + 28));
    for (int i = 0; i < 4; ++i) header.literalStates[i] = load16(data + 32 + 2 * i);
    header.lmdBits = static_cast<int32_t>(load32(data + 40));
    header.lState = load16(data + 44);
    header.mState = load16(data + 46);
    header.dState = load16(data + 48);
    for (int i = 0; i < kFrequencyCount; ++i) header.frequencies[i] = load16(data + 50 + 2 * i);
    header.headerSize = kV1HeaderSize;
    return header.check(size);
}

LzfseBlockHeader::Parse LzfseBlockHeader::parseV2(const uint8_t* data, size_t size,
                                                  LzfseBlockHeader& header) {
    // The header's own size sits in the last of the three packed words, so the fixed part must be
    // complete before the full length is known.
    if (size < kV2FixedHeaderSize) return Parse::NeedsMoreInput;
    header.rawBytes = load32(data + 4);
    const uint64_t p0 = load64(data + 8);
    const uint64_t p1 = load64(data + 16);
    const uint64_t p2 = load64(data + 24);
    header.literalCount = static_cast<uint32_t>(p0 & 0xFFFFF);
    header.literalPayloadBytes = static_cast<uint32_t>((p0 >> 20) & 0xFFFFF);
    header.matchCount = static_cast<uint32_t>((p0 >> 40) & 0xFFFFF);
    // The three-bit field is biased by 7: a stored 7 means no padding bits, a stored 4 means -3.
    header.literalBits = static_cast<int32_t>((p0 >> 60) & 7) - 7;
    // Ten bits can hold states up to 1023, so check still has to compare each state with the size
    // of its own table.
    for (int i = 0; i < 4; ++i) header.literalStates[i] = static_cast<uint16_t>((p1 >> (10 * i)) & 0x3FF);
    header.lmdPayloadBytes = static_cast<uint32_t>((p1 >> 40) & 0xFFFFF);
    header.lmdBits = static_cast<int32_t>((p1 >> 60) & 7) - 7;
    const uint32_t headerSize = static_cast<uint32_t>(p2 & 0xFFFFFFFF);
    header.lState = static_cast<uint16_t>((p2 >> 32) & 0x3FF);
    header.mState = static_cast<uint16_t>((p2 >> 42) & 0x3FF);
    header.dState = static_cast<uint16_t>((p2 >> 52) & 0x3FF);
    // The tables cannot take more than 630 bytes, so a larger size is damage, not truncation.
    if (headerSize < kV2FixedHeaderSize || headerSize > kV2MaxHeaderSize) return Parse::Corrupt;
    // Tested after the range of headerSize, so that a damaged size is reported at once instead of
    // making the caller wait for more input.
    if (size < headerSize) return Parse::NeedsMoreInput;
    header.headerSize = headerSize;

    // A header of exactly 32 bytes omits the tables: every frequency is 0.
    if (headerSize == kV2FixedHeaderSize) {
        for (uint16_t& f : header.frequencies) f = 0;
        return header.check(size);
    }
    const uint8_t* p = data + kV2FixedHeaderSize;
    const uint8_t* end = data + headerSize;
    uint64_t bits = 0;
    int available = 0;
    for (uint16_t& f : header.frequencies) {
        // Stopping above 56 bits keeps the next byte's shift within the 64-bit word. Until the
        // input runs out this leaves at least 57 bits, plenty for the longest code of 14.
        while (available <= 56 && p < end) {
            bits |= uint64_t{*p++} << available;
            available += 8;
        }
        // Once the input is used up the missing high bits read as zeros, so the length found here
        // may exceed what is left; the next test catches that before the value is used.
        const int length = kCodeLength[bits & 31];
        if (length > available) return Parse::Corrupt;  // the code runs past the header
        f = codeValue(bits, length);
        bits >>= length;
        available -= length;
    }
    // The tables must end in the header's last byte.
    if (p != end || available >= 8) return Parse::Corrupt;
    // Passes the whole input size, not the header's, because check also decides whether the
    // payloads are there.
    return header.check(size);
}

// Tests for damage come before the test for missing input, so a bad header is rejected without
// waiting for its payloads. Ok therefore means that the fields are in range and the whole block is
// readable.
LzfseBlockHeader::Parse LzfseBlockHeader::check(size_t available) const {
    // The literal decoder writes four bytes a step into a buffer sized from kMaxLiterals and does
    // not test the index itself.
    if (literalCount > kMaxLiterals || literalCount % 4 != 0) return Parse::Corrupt;
    if (matchCount > kMaxMatches) return Parse::Corrupt;
    // The start states index the decoder tables directly. Later states stay in range by the way
    // the tables are built, so only these need a test.
    for (uint16_t state : literalStates) {
        if (state >= kLiteralStates) return Parse::Corrupt;
    }
    if (lState >= kLStates || mState >= kMStates || dState >= kDStates) return Parse::Corrupt;
    if (literalBits < -7 || literalBits > 0 || lmdBits < -7 || lmdBits > 0) return Parse::Corrupt;
    // The table builders write one entry per unit of frequency without a bound of their own, so a
    // larger sum would run past the end of a table.
    if (!FseTables::frequenciesFit(lFrequencies(), kLSymbols, kLStates) ||
        !FseTables::frequenciesFit(mFrequencies(), kMSymbols, kMStates) ||
        !FseTables::frequenciesFit(dFrequencies(), kDSymbols, kDStates) ||
        !FseTables::frequenciesFit(literalFrequencies(), kLiteralSymbols, kLiteralStates)) {
        return Parse::Corrupt;
    }
    // Padding bits need a byte to live in; the L/M/D reader starts with a whole word.
    if (literalBits != 0 && literalPayloadBytes == 0) return Parse::Corrupt;
    // This also guarantees a last byte for the padding test in decodeTriples, which does not look
    // for an empty payload first.
    if (lmdPayloadBytes < (lmdBits == 0 ? 7u : 8u)) return Parse::Corrupt;
    if (available < blockSize()) return Parse::NeedsMoreInput;
    return Parse::Ok;
}

// Sets headerSize as well as returning it. `out` needs room for the largest header, and the
// counts, payload sizes and states must fit their bit fields, since they are packed without
// masking and would spill into their neighbours.
size_t LzfseBlockHeader::writeV2(uint8_t* out) {
    // Frequency codes first: their length gives header_size.
    uint8_t* p = out + kV2FixedHeaderSize;
    uint64_t bits = 0;
    int pending = 0;
    for (uint16_t f : frequencies) {
        uint32_t code;
        int length;
        frequencyCode(f, code, length);
        bits |= uint64_t{code} << pending;
        pending += length;
        // At most 31 bits are pending before a code is added, so the word never holds more than
        // 45.
        if (pending >= 32) {
            store32(p, static_cast<uint32_t>(bits));
            p += 4;
            bits >>= 32;
            pending -= 32;
        }
    }
    // Writes the last partial word byte by byte, with zeros above the final code. Twelve pending
    // bits take two bytes, and parseV2 then ends with 4 bits left over, under the 8 it rejects.
    while (pending > 0) {
        *p++ = static_cast<uint8_t>(bits);
        bits >>= 8;
        pending -= 8;
    }
    headerSize = static_cast<size_t>(p - out);

    const uint64_t p0 = uint64_t{literalCount} | uint64_t{literalPayloadBytes} << 20 |
                        uint64_t{matchCount} << 40 | uint64_t(literalBits + 7) << 60;
    const uint64_t p1 = uint64_t{literalStates[0]} | uint64_t{literalStates[1]} << 10 |
                        uint64_t{literalStates[2]} << 20 | uint64_t{literalStates[3]} << 30 |
                        uint64_t{lmdPayloadBytes} << 40 | uint64_t(lmdBits + 7) << 60;
    const uint64_t p2 = uint64_t{headerSize} | uint64_t{lState} << 32 | uint64_t{mState} << 42 |
                        uint64_t{dState} << 52;
    // The fixed fields come last because headerSize is known only once the codes are written; they
    // fill the 32 bytes left free in front of them.
    store32(out, kV2Magic);
    store32(out + 4, rawBytes);
    store64(out + 8, p0);
    store64(out + 16, p1);
    store64(out + 24, p2);
    return headerSize;
}

}  // namespace ovp::lzfse
