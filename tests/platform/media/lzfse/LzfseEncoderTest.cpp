// The LZFSE encoder: its streams decode back to the input, and they have the structure the
// format requires of a stream other decoders read (block kinds by input size, header fields,
// exact frequency tables, L/M/D prefix, padding, sizes), checked by a reader written here
// independently of the codec.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/media/lzfse/BackwardBitReader.h"
#include "platform/media/lzfse/FseTables.h"
#include "platform/media/lzfse/LzfseBlockHeader.h"
#include "platform/media/lzfse/LzfseDecoder.h"
#include "platform/media/lzfse/LzfseEncoder.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Encodes generated and stored inputs, examines the structure of each stream and then lets
// LzfseDecoder restore the input. expectRoundTrip() drives this: checkStream() walks the blocks
// and hands bvxn payloads to checkLzvnPayload() and bvx2 blocks to checkV2Block(). checkV2Block()
// takes the header and frequency codes apart itself, then calls checkBitStreamsEndExactly(), which
// uses the codec's header parser, tables and bit reader. A failed ASSERT leaves only the helper it
// stands in, so its caller goes on. The input makers use fixed seeds, which makes a failure
// repeatable.
uint32_t u32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

uint64_t u64(const Bytes& b, size_t at) { return uint64_t{u32(b, at)} | uint64_t{u32(b, at + 4)} << 32; }

// Gives the four characters as u32() would read them from a stream, so they compare directly with
// block magics: "bvx2" is 0x32787662. The text needs at least four characters.
uint32_t magic(const char* text) { return u32(Bytes(text, text + 4), 0); }

// Reads frequency codes bit by bit, following the prefix code's definition.
class CodeReader {
public:
    // begin and end are byte offsets and are turned into bit positions. Only a reference to b is
    // kept, so b must outlive the reader.
    CodeReader(const Bytes& b, size_t begin, size_t end) : bytes_(b), bit_(begin * 8), end_(end * 8) {}
    // Takes the lowest bit of each byte first. At the end it returns false and leaves v and the
    // position unchanged.
    bool bit(uint32_t& v) {
        if (bit_ >= end_) return false;
        v = (bytes_[bit_ / 8] >> (bit_ % 8)) & 1;
        ++bit_;
        return true;
    }
    // The first bit read becomes the lowest bit of v: the bits 1, 0, 1 give 5.
    bool bits(int count, uint32_t& v) {
        v = 0;
        for (int i = 0; i < count; ++i) {
            uint32_t b;
            if (!bit(b)) return false;
            v |= b << i;
        }
        return true;
    }
    // The number of leading ones selects a range: 0 is followed by one bit for 0 to 1, 10 by one
    // bit for 2 to 3, 110 by two bits for 4 to 7, 1110 by four bits for 8 to 23, and 1111 by ten
    // bits for 24 to 1047. The bits 1, 1, 0, 1, 0 thus give 4 + 1 = 5. The comma expressions add
    // the range's start only after a successful read.
    bool value(uint32_t& v) {
        uint32_t b0, b1, b2, b3, u;
        if (!bit(b0)) return false;
        if (b0 == 0) return bit(v);
        if (!bit(b1)) return false;
        if (b1 == 0) return bit(v) && (v += 2, true);
        if (!bit(b2)) return false;
        if (b2 == 0) return bits(2, u) && (v = 4 + u, true);
        if (!bit(b3)) return false;
        if (b3 == 0) return bits(4, u) && (v = 8 + u, true);
        return bits(10, u) && (v = 24 + u, true);
    }
    // begin must be the byte offset given to the constructor, since the reader does not keep it.
    size_t bitsRead(size_t begin) const { return bit_ - begin * 8; }

private:
    const Bytes& bytes_;
    size_t bit_;
    size_t end_;
};

// Reads both bit streams of the bvx2 block at `at` to their ends. Encoding starts every state
// at 0, so decoding must end in state 0, having read the literal stream to its first bit and
// the L/M/D stream down to its 8 zero bytes, with every L, M and D within the format's limits.
void checkBitStreamsEndExactly(const Bytes& s, size_t at) {
    using namespace lzfse;
    LzfseBlockHeader h;
    ASSERT_EQ(LzfseBlockHeader::parse(s.data() + at, s.size() - at, h), LzfseBlockHeader::Parse::Ok);
    LiteralEntry literalTable[kLiteralStates];
    ValueEntry lTable[kLStates], mTable[kMStates], dTable[kDStates];
    FseTables::buildLiteralDecoder(h.literalFrequencies(), kLiteralStateBits, literalTable);
    FseTables::buildValueDecoder(h.lFrequencies(), kLSymbols, kLStateBits, kValues.lExtra.data(),
                                 kValues.lBase.data(), lTable);
    FseTables::buildValueDecoder(h.mFrequencies(), kMSymbols, kMStateBits, kValues.mExtra.data(),
                                 kValues.mBase.data(), mTable);
    FseTables::buildValueDecoder(h.dFrequencies(), kDSymbols, kDStateBits, kValues.dExtra.data(),
                                 kValues.dBase.data(), dTable);

    const uint8_t* literals = s.data() + at + h.headerSize;
    BackwardBitReader reader;
    // Reading starts at the end of the payload and moves to its front. literalBits is zero or
    // negative and says how many top bits of the last byte are unused.
    reader.start(literals, literals + h.literalPayloadBytes, h.literalBits);
    uint32_t states[4] = {h.literalStates[0], h.literalStates[1], h.literalStates[2], h.literalStates[3]};
    // The four states take turns, one literal each, so the count has to be a multiple of 4;
    // checkV2Block() tests that before it calls this function.
    for (uint32_t i = 0; i < h.literalCount; i += 4) {
        reader.refill();
        for (uint32_t& state : states) {
            // The entry is copied first because the state that selected it is overwritten. The
            // literal itself is not looked at: here just the path of states and the number of bits
            // matter, and the decoded bytes are compared in expectRoundTrip().
            const LiteralEntry e = literalTable[state];
            state = e.base + static_cast<uint32_t>(reader.read(e.bits));
        }
    }
    EXPECT_EQ(reader.remaining(), 0);
    for (uint32_t state : states) EXPECT_EQ(state, 0u);

    // The L/M/D payload follows the literal payload directly, without a length or marker between
    // them.
    const uint8_t* lmd = literals + h.literalPayloadBytes;
    reader.start(lmd, lmd + h.lmdPayloadBytes, h.lmdBits);
    uint32_t l = h.lState, m = h.mState, d = h.dState;
    uint64_t literalsUsed = 0, produced = 0;
    // One read fetches the bits for the next state and for the value together. The low valueBits
    // belong to the value, the rest to the state: with valueBits 2, the bits 10110 (22) give 22 >>
    // 2 = 5 for the state and 22 & 3 = 2 for the value.
    auto value = [&](const ValueEntry* table, uint32_t& state) {
        const ValueEntry e = table[state];
        const uint64_t bits = reader.read(e.totalBits);
        state = e.stateBase + static_cast<uint32_t>(bits >> e.valueBits);
        return e.valueBase + static_cast<uint32_t>(bits & ((uint64_t{1} << e.valueBits) - 1));
    };
    for (uint32_t i = 0; i < h.matchCount; ++i) {
        reader.refill();
        // L, M and D share one bit stream, so this order is part of the format. The declarators
        // are evaluated from left to right, which guarantees it.
        const uint32_t lv = value(lTable, l), mv = value(mTable, m), dv = value(dTable, d);
        EXPECT_LE(lv, 315u);
        EXPECT_LE(mv, 2359u);
        EXPECT_LE(dv, 262139u);
        // A distance of 0 means the previous distance again, and the first triple of a block has
        // none to repeat.
        EXPECT_TRUE(i > 0 || dv != 0) << "the first triple of a block needs its own distance";
        EXPECT_FALSE(lv == 0 && mv == 0) << "empty triple " << i;
        literalsUsed += lv;
        produced += lv + mv;
    }
    // The 64 bits left are the 8 zero bytes in front of the stream. Fewer would mean that the
    // triples had read into them, more that some coded bits belong to no triple.
    EXPECT_EQ(reader.remaining(), 64);
    EXPECT_EQ(l, 0u);
    EXPECT_EQ(m, 0u);
    EXPECT_EQ(d, 0u);
    EXPECT_LE(literalsUsed, h.literalCount);
    // The literal count is rounded up to a multiple of 4, so at most three literals may remain
    // that no triple uses.
    EXPECT_LT(h.literalCount - literalsUsed, 4u) << "only the padding is left over";
    EXPECT_EQ(produced, h.rawBytes);
}

// Checks one bvx2 block at `at`; returns its size (0 after a failure) and adds its output.
size_t checkV2Block(const Bytes& s, size_t at, uint64_t& produced) {
    EXPECT_LE(at + 32, s.size());
    // The function returns a value, so a fatal gtest assertion cannot be used. The expectation
    // reports the failure and this return keeps the reads below inside the stream.
    if (at + 32 > s.size()) return 0;
    const uint32_t rawBytes = u32(s, at + 4);
    // Three 64-bit words follow the magic and the output size, and their fields are packed from
    // the low bit up. The first holds 20 bits each for the literal count, literal payload size and
    // match count, then 3 bits for the unused-bit count.
    const uint64_t p0 = u64(s, at + 8), p1 = u64(s, at + 16), p2 = u64(s, at + 24);
    const uint32_t literals = p0 & 0xFFFFF, literalPayload = (p0 >> 20) & 0xFFFFF;
    const uint32_t matches = (p0 >> 40) & 0xFFFFF;
    // The field is stored with 7 added, which keeps it non-negative: 7 means that the last byte is
    // full, 0 that seven of its bits are unused.
    const int literalBits = static_cast<int>((p0 >> 60) & 7) - 7;
    const uint32_t lmdPayload = (p1 >> 40) & 0xFFFFF;
    const int lmdBits = static_cast<int>((p1 >> 60) & 7) - 7;
    const uint32_t headerSize = p2 & 0xFFFFFFFF;
    // Each state takes ten bits above the 32-bit header size. The fields are wider than needed, so
    // the values are checked against the number of states below.
    const uint32_t lState = (p2 >> 32) & 0x3FF, mState = (p2 >> 42) & 0x3FF, dState = (p2 >> 52) & 0x3FF;
    // The bits that no field uses, one in each of the first two words and two in the third, must
    // be zero.
    EXPECT_EQ(p0 >> 63, 0u);
    EXPECT_EQ(p1 >> 63, 0u);
    EXPECT_EQ(p2 >> 62, 0u);
    EXPECT_EQ(literals % 4, 0u);
    EXPECT_LE(literals, 40000u);
    EXPECT_GE(matches, 1u);
    EXPECT_LE(matches, 10000u);
    EXPECT_LT(lState, 64u);
    EXPECT_LT(mState, 64u);
    EXPECT_LT(dState, 256u);
    // The fixed part is 32 bytes and frequency codes must follow, so an equal size is wrong too.
    EXPECT_GT(headerSize, 32u);
    const size_t blockSize = size_t{headerSize} + literalPayload + lmdPayload;
    EXPECT_LE(at + blockSize, s.size());
    // Everything below indexes by these sizes, so a block that does not fit ends here.
    if (at + blockSize > s.size() || headerSize <= 32) return 0;

    // Exact frequency tables: each sums to its state count, and they end in the last byte.
    CodeReader codes(s, at + 32, at + headerSize);
    struct Table { int symbols; uint32_t states; };
    // The tables follow each other without alignment in the order L, M, D, literals, so one reader
    // runs through all four. A wrong code in one table also shifts the ones behind it.
    for (const Table& t : {Table{20, 64}, Table{20, 64}, Table{64, 256}, Table{256, 1024}}) {
        uint32_t sum = 0;
        for (int i = 0; i < t.symbols; ++i) {
            uint32_t f = 0;
            EXPECT_TRUE(codes.value(f));
            sum += f;
        }
        EXPECT_EQ(sum, t.states);
    }
    // The bits used are rounded up to whole bytes: 361 bits need (361 + 7) / 8 = 46 bytes. A
    // header with a spare byte at its end fails.
    EXPECT_EQ(headerSize - 32, (codes.bitsRead(at + 32) + 7) / 8);

    // Bit-stream fields: zero padding, a literal payload only where there are bits, and the
    // L/M/D stream behind 8 zero bytes.
    const size_t literalEnd = at + headerSize + literalPayload;
    // Without a payload the byte before literalEnd would belong to the header, so it must not be
    // tested as padding.
    if (literalPayload > 0) {
        // With literalBits at -3 the shift is 5 and leaves the top three bits, which must be zero.
        // With 0 the shift is 8 and nothing is left to check.
        EXPECT_EQ(s[literalEnd - 1] >> (8 + literalBits), 0);
    } else {
        EXPECT_EQ(literalBits, 0);
    }
    EXPECT_GE(lmdPayload, 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(s[literalEnd + i], 0) << "L/M/D prefix byte " << i;
    EXPECT_EQ(s[at + blockSize - 1] >> (8 + lmdBits), 0);
    // Comes after the size checks, because it makes pointers from the header's sizes and reads
    // through them.
    checkBitStreamsEndExactly(s, at);
    produced += rawBytes;
    return blockSize;
}

// Walks an LZVN payload: defined opcodes only, no match before a distance, the end opcode last.
void checkLzvnPayload(const Bytes& s, size_t begin, size_t end) {
    // Follows the decoder's rule that a block starts without a distance, so an opcode that reuses
    // the previous one needs an earlier opcode that set it.
    bool distanceSet = false;
    size_t p = begin;
    while (p < end) {
        const unsigned c = s[p];
        if (c == 0x06) {
            // The end opcode is eight bytes long and has to fill the payload exactly; the seven
            // bytes after the first are zero.
            EXPECT_EQ(p + 8, end);
            for (size_t i = 1; i < 8; ++i) EXPECT_EQ(s[p + i], 0);
            return;
        }
        // The last condition also takes in 0x0E and 0x16, which the decoder skips as opcodes
        // without output. They are refused here because the encoder is not expected to write them.
        // 0x06 fits the same pattern but was handled above.
        const bool undefined =
            (c >= 0x70 && c <= 0x7F) || (c >= 0xD0 && c <= 0xDF) || (c < 0x40 && (c & 7) == 6);
        ASSERT_FALSE(undefined) << "opcode " << c << " at " << p - begin;
        size_t length = 0, literals = 0;
        if (c >= 0xE0) {
            const bool literal = c < 0xF0;
            // A low half of 1 to 15 is the count itself. Zero means that the next byte plus 16 is
            // the count, so 0xE0 0x05 stands for 21 literals and the opcode is two bytes long.
            const unsigned n = (c & 0x0F) ? (c & 0x0F) : s[p + 1] + 16u;
            length = (c & 0x0F) ? 1 : 2;
            if (literal) literals = n;
            if (!literal) {
                EXPECT_TRUE(distanceSet) << "match-only opcode before any distance";
            }
        } else if (c >= 0xA0 && c <= 0xBF) {
            // These opcodes are three bytes long and hold the literal count in bits 3 and 4: 0xB8
            // has 3 literals.
            length = 3, literals = (c >> 3) & 3, distanceSet = true;
        } else {
            literals = c >> 6;
            // The low three bits give the opcode's length: 7 means that two distance bytes follow,
            // 6 that the previous distance is used and none follow, and other values that one
            // follows. 0x47 is therefore three bytes long with one literal, and the walk moves on
            // by 4.
            length = (c & 7) == 7 ? 3 : (c & 7) == 6 ? 1 : 2;
            if ((c & 7) == 6) {
                EXPECT_TRUE(distanceSet) << "previous-distance opcode before any distance";
            }
            distanceSet = true;
        }
        // Literals stand in the payload directly behind their opcode and are stepped over. Match
        // bytes take no room in the payload, so their length is not worked out.
        p += length + literals;
    }
    ADD_FAILURE() << "LZVN payload without the end opcode";
}

// The structure of a whole stream produced for `inputSize` bytes.
void checkStream(const Bytes& s, size_t inputSize) {
    size_t at = 0;
    uint64_t produced = 0;
    std::vector<uint32_t> kinds;
    while (at + 4 <= s.size()) {
        const uint32_t kind = u32(s, at);
        kinds.push_back(kind);
        // Stops at the first end marker. Bytes behind it are not walked, but they make the
        // comparison of at with the stream size fail.
        if (kind == magic("bvx$")) {
            at += 4;
            break;
        }
        if (kind == magic("bvx-")) {
            produced += u32(s, at + 4);
            // A raw block is an 8-byte header, magic and length, followed by that many bytes as
            // they are.
            at += 8 + u32(s, at + 4);
        } else if (kind == magic("bvxn")) {
            // An LZVN block must hold the whole input, because inputs of this size are not split.
            // Its payload has to be smaller than the input, since otherwise a raw block would
            // serve as well.
            EXPECT_EQ(u32(s, at + 4), inputSize);
            const uint32_t payload = u32(s, at + 8);
            EXPECT_LT(payload, inputSize);
            checkLzvnPayload(s, at + 12, at + 12 + payload);
            produced += u32(s, at + 4);
            at += 12 + payload;
        } else {
            // No other block kind is accepted, even one that the decoder can read.
            ASSERT_EQ(kind, magic("bvx2"));
            const size_t size = checkV2Block(s, at, produced);
            // A size of 0 reports a failed block. Going on would read the same position again
            // without end.
            ASSERT_GT(size, 0u);
            at += size;
        }
    }
    EXPECT_EQ(at, s.size()) << "the stream ends with its end marker";
    EXPECT_EQ(produced, inputSize);
    // Even empty input gives one block and the end marker, and back() and front() below need
    // entries to read.
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds.back(), magic("bvx$"));
    const uint32_t first = kinds.front();
    if (inputSize < 8) {
        EXPECT_EQ(kinds.size(), 2u);
        EXPECT_EQ(first, magic("bvx-"));
    } else if (inputSize < 4096) {
        EXPECT_EQ(kinds.size(), 2u);
        EXPECT_TRUE(first == magic("bvxn") || first == magic("bvx-"));
    } else if (first == magic("bvx-")) {
        EXPECT_EQ(kinds.size(), 2u);
        // A large input that does not compress becomes a single raw block: 8 bytes of header and 4
        // of end marker make up the 12.
        EXPECT_EQ(s.size(), inputSize + 12);
    } else {
        // Checks all entries but the last, which is the end marker. Raw and LZVN blocks must not
        // be mixed into a large stream.
        for (size_t i = 0; i + 1 < kinds.size(); ++i) EXPECT_EQ(kinds[i], magic("bvx2"));
    }
}

// Deterministic inputs.
Bytes randomBytes(size_t size, uint32_t seed) {
    std::mt19937 generator(seed);
    Bytes b(size);
    // The sequence of mt19937 for a seed is fixed by the C++ standard, so the bytes are the same
    // on each platform. The shift keeps the top eight of the 32 bits.
    for (auto& v : b) v = static_cast<uint8_t>(generator() >> 24);
    return b;
}

Bytes text(size_t size, uint32_t seed) {
    static const char* const words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog",
                                        "settings", "preference", "bundle", "toggle", "value", "and", "of",
                                        "to", "with", "a", "is", "notification", "row", "page", "backup",
                                        "colour"};
    std::mt19937 generator(seed);
    Bytes b;
    while (b.size() < size) {
        const char* w = words[generator() % (sizeof words / sizeof *words)];
        b.insert(b.end(), w, w + std::strlen(w));
        b.push_back(generator() % 13 == 0 ? '\n' : ' ');
    }
    // The loop runs past the size by up to a word, and the cut may fall inside one. For the same
    // seed a shorter text is therefore the start of a longer one, as with the inputs of 4095, 4096
    // and 4097 bytes.
    b.resize(size);
    return b;
}

// The period must be from 1 to 26, the letters available. A period of 2 gives "abab".
Bytes periodic(size_t size, size_t period) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>("abcdefghijklmnopqrstuvwxyz"[i % period]);
    return b;
}

// Random bytes whose second part repeats the bytes exactly the largest distance back.
Bytes farRepeats() {
    const size_t distance = 262139;
    Bytes b = randomBytes(distance + 50000, 5);
    // The repeated part is 50000 bytes, less than the distance, so each byte is copied from the
    // random part and no shorter repeat is created on purpose.
    for (size_t i = distance; i < b.size(); ++i) b[i] = b[i - distance];
    return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

void expectRoundTrip(const Bytes& input) {
    const Bytes encoded = LzfseEncoder::encode(input.data(), input.size());
    // The structure is checked before decoding, and a failure in it does not stop the decoding, so
    // one run shows both results.
    checkStream(encoded, input.size());
    Bytes decoded;
    const auto outcome = LzfseDecoder::decode(encoded.data(), encoded.size(), decoded);
    ASSERT_EQ(outcome.status, LzfseDecoder::Status::Complete);
    EXPECT_EQ(outcome.consumed, encoded.size());
    EXPECT_TRUE(decoded == input);
}

TEST(LzfseEncoder, RoundTripsAndWritesConformingStreams) {
    struct Case { std::string what; Bytes input; };
    // Long runs such as the three million zeros need many triples, since one match covers at most
    // 2359 bytes. In the mixed input the parts with equal seeds begin with the same bytes, so the
    // second text repeats the first from 90000 bytes back and the second random part repeats 50000
    // bytes from 80000 back.
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"seven bytes", text(7, 1)},
        {"eight bytes", text(8, 1)},
        {"text 100", text(100, 2)},
        {"text 4095", text(4095, 3)},
        {"text 4096", text(4096, 3)},
        {"text 4097", text(4097, 3)},
        {"random 1000", randomBytes(1000, 4)},
        {"random 4096", randomBytes(4096, 4)},
        {"random 300k", randomBytes(300000, 6)},
        {"text 1M", text(1000000, 7)},
        {"one value 200k", Bytes(200000, 'a')},
        {"zeros 3M", Bytes(3000000, 0)},
        {"period 2", periodic(50000, 2)},
        {"period 3", periodic(50000, 3)},
        {"period 7", periodic(50000, 7)},
        {"period 13", periodic(50000, 13)},
        {"period 26", periodic(50000, 26)},
        {"largest distance", farRepeats()},
        {"mixed", concat({text(30000, 8), randomBytes(50000, 9), Bytes(10000, 0), text(20000, 8),
                          randomBytes(70000, 9)})},
        {"short repeat after random",
         concat({randomBytes(5000, 10), periodic(5000, 5), randomBytes(3000, 11)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRoundTrip(c.input);
    }
}

TEST(LzfseEncoder, RoundTripsAroundBlockLimits) {
    // Random bytes are nearly all literals, so blocks close at the literal limit (39,984);
    // text with many short matches closes them at the triple limit (9,992).
    for (size_t size : {39983u, 39984u, 39985u, 39988u, 79968u, 79969u, 120000u}) {
        SCOPED_TRACE(size);
        // The sizes lie just below, at and just above one block's literal limit, and at and just
        // above twice that limit, 79968, where a third block may become necessary.
        Bytes input = randomBytes(size, 12);
        input[0] = input[1] = input[2] = input[3] = input[4] = 0;  // one match in front
        expectRoundTrip(input);
    }
    for (size_t size : {59000u, 60000u, 61000u, 250000u}) {
        SCOPED_TRACE(size);
        expectRoundTrip(text(size, 13));
    }
}

TEST(LzfseEncoder, RoundTripsTheVectors) {
    for (const char* name : {"text-100", "plist", "text-3k", "text-4095", "text-4096", "text-60k",
                             "random-1k", "random-64k", "repeat-200k", "mixed-300k", "lzvn-opcode-mix",
                             "cross-block-history"}) {
        SCOPED_TRACE(name);
        // Only the plain .bin files are used. The encoder need not produce the same streams as the
        // vectors, just valid ones that decode to the same bytes.
        expectRoundTrip(test::readBytes(test::dataPath(std::string("vectors/lzfse/") + name + ".bin")));
    }
}

TEST(LzfseEncoder, ChoosesBlockKindsBySizeAndGain) {
    struct Case { const char* what; Bytes input; uint32_t kind; };
    const Case cases[] = {
        {"under 8 bytes", text(7, 1), magic("bvx-")},
        {"small text", text(3000, 1), magic("bvxn")},
        {"small random", randomBytes(1000, 1), magic("bvx-")},
        {"large text", text(5000, 1), magic("bvx2")},
        {"large random", randomBytes(65536, 1), magic("bvx-")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes encoded = LzfseEncoder::encode(c.input.data(), c.input.size());
        // Only the first block's magic is compared; expectRoundTrip() covers the blocks that
        // follow.
        EXPECT_EQ(u32(encoded, 0), c.kind);
    }
    // A null pointer is accepted when the size is 0. The result is not empty: it is a raw block of
    // length 0 and the end marker, 12 bytes in all.
    EXPECT_EQ(LzfseEncoder::encode(nullptr, 0), (Bytes{'b', 'v', 'x', '-', 0, 0, 0, 0, 'b', 'v', 'x', '$'}));
}

TEST(LzfseEncoder, CompressesAboutAsWellAsTheVectors) {
    // Sizes of the vectors' streams: ours may be a little larger, not much.
    struct Case { const char* name; size_t vectorSize; };
    for (const Case& c : {Case{"text-3k", 1754}, Case{"text-60k", 20892}, Case{"mixed-300k", 167317},
                          Case{"repeat-200k", 262}}) {
        SCOPED_TRACE(c.name);
        const Bytes input = test::readBytes(test::dataPath(std::string("vectors/lzfse/") + c.name + ".bin"));
        const Bytes encoded = LzfseEncoder::encode(input.data(), input.size());
        // The allowance is one fiftieth, rounded down: 1754 / 50 = 35 lets the first stream grow
        // to 1789 bytes, while 262 / 50 = 5 leaves the last at most 267.
        EXPECT_LE(encoded.size(), c.vectorSize + c.vectorSize / 50);
    }
}

}  // namespace
}  // namespace ovp
