// CompressionStream: round trips in every algorithm and chunking, the wire formats as the
// system library writes and reads them, and bad or cut-short input failing without loops.
#include <gtest/gtest.h>

#include <lz4.h>
#include <lzma.h>
#include <zlib.h>

#include <string>

#include "platform/media/compression/CompressionStream.h"
#include "platform/media/compression/Lz4FramedBackend.h"
#include "platform/media/compression/Lz4BlockScanner.h"
#include "platform/media/compression/LzfseBackend.h"
#include "tests/platform/media/compression/CompressionStreamPump.h"
#include "tests/support/ExpandingStreams.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using test::decodeWith;
using test::encodeWith;
using test::PumpOptions;
using test::sampleNoise;
using test::sampleText;

// Each entry runs through the round-trip, foreign-input and ended-stream tests; a new algorithm
// also needs a case in nameOf, or its failures are labelled "?".
const CompressionAlgorithm kAlgorithms[] = {COMPRESSION_LZ4, COMPRESSION_LZ4_RAW, COMPRESSION_ZLIB,
                                            COMPRESSION_LZMA, COMPRESSION_LZFSE};

std::string nameOf(CompressionAlgorithm algorithm) {
    switch (algorithm) {
        case COMPRESSION_LZ4: return "lz4";
        case COMPRESSION_LZ4_RAW: return "lz4raw";
        case COMPRESSION_ZLIB: return "zlib";
        case COMPRESSION_LZMA: return "lzma";
        case COMPRESSION_LZFSE: return "lzfse";
    }
    return "?";
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Joins the parts in order with nothing between them, so a frame is spelled out as its blocks
// followed by kEnd. An empty part adds no bytes.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Lowest byte first, as the frame's size fields are stored: 40000 is 0x9C40 and becomes 40 9C 00
// 00.
Bytes u32le(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

// The inverse of u32le. It does no bounds check, so the caller makes sure that four bytes follow
// `at`. Each byte is widened to uint32_t before the shift, because a top byte of 0x80 or more
// would otherwise be shifted into the sign bit of an int.
uint32_t readU32(const Bytes& bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

// Compresses without any history, so the result decodes on its own. LZ4_compressBound gives the
// worst-case size, which leaves liblz4 no reason to run out of room; the resize then cuts the
// buffer to what was written.
Bytes lz4Block(const Bytes& plain) {
    Bytes out(static_cast<size_t>(LZ4_compressBound(static_cast<int>(plain.size()))));
    int size = LZ4_compress_default(reinterpret_cast<const char*>(plain.data()), reinterpret_cast<char*>(out.data()),
                                    static_cast<int>(plain.size()), static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(size));
    return out;
}

// One block compressed on a liblz4 stream, so that it may reach into earlier blocks.
Bytes lz4LinkedBlock(LZ4_stream_t* stream, const Bytes& plain) {
    // The stream remembers where earlier input lies instead of copying it, so `plain` has to stay
    // alive and unchanged until the last block on the same stream is compressed.
    Bytes out(static_cast<size_t>(LZ4_compressBound(static_cast<int>(plain.size()))));
    int size = LZ4_compress_fast_continue(stream, reinterpret_cast<const char*>(plain.data()),
                                          reinterpret_cast<char*>(out.data()), static_cast<int>(plain.size()),
                                          static_cast<int>(out.size()), 1);
    out.resize(static_cast<size_t>(size));
    return out;
}

// A 12-byte header (magic, decoded size, payload size) and the payload. The payload size is always
// the block's real length, but the decoded size is taken from the caller unchecked, which lets the
// malformed-frame cases claim 5001 bytes for a block that holds 5000.
Bytes compressedBlock(uint32_t decodedSize, const Bytes& block) {
    return concat({bytesOf("bv41"), u32le(decodedSize), u32le(static_cast<uint32_t>(block.size())), block});
}
// Stored bytes decode to themselves, so one size field is enough and the header is 8 bytes: "hi"
// becomes "bv4-", 02 00 00 00, 'h', 'i'.
Bytes plainBlock(const Bytes& plain) {
    return concat({bytesOf("bv4-"), u32le(static_cast<uint32_t>(plain.size())), plain});
}
// The end marker stands where the next block's magic would be and has no size fields after it.
const Bytes kEnd = {'b', 'v', '4', '$'};

// --- Round trips -------------------------------------------------------------------------

TEST(CompressionStream, RoundTripsEveryAlgorithmInAnyChunking) {
    // The sizes sit around the 64 KiB block of framed LZ4: 65536 bytes fill one block exactly and
    // 65537 leave a second block of a single byte. Noise exercises data that does not shrink, and
    // zeros exercise very long matches.
    struct Input { const char* name; Bytes bytes; };
    const Input inputs[] = {{"one byte", {0x42}},
                            {"text 1000", sampleText(1000)},
                            {"text one block", sampleText(65536)},
                            {"text one block and a byte", sampleText(65537)},
                            {"text 300k", sampleText(300000, 3)},
                            {"noise 70k", sampleNoise(70000)},
                            {"zeros 200k", Bytes(200000, 0)}};
    // Input and output chunk sizes. With 7 bytes in and 3 out, a 12-byte block header is split
    // over calls and the output fills up again and again, so the backends have to resume from the
    // middle of a field or a match.
    const PumpOptions chunkings[] = {{0, 1024}, {7, 3}, {512, 2048}};
    for (CompressionAlgorithm algorithm : kAlgorithms) {
        for (const auto& input : inputs) {
            for (const auto& chunking : chunkings) {
                SCOPED_TRACE(nameOf(algorithm) + ", " + input.name + ", chunks " +
                             std::to_string(chunking.inputChunk) + "/" + std::to_string(chunking.outputChunk));
                auto encoded = encodeWith(algorithm, input.bytes, chunking);
                ASSERT_TRUE(encoded);
                auto decoded = decodeWith(algorithm, *encoded, chunking);
                ASSERT_TRUE(decoded);
                // Comparing inside EXPECT_TRUE keeps a mismatch from printing the contents of both
                // buffers; the trace above names the failing combination.
                EXPECT_TRUE(*decoded == input.bytes);
            }
        }
    }
}

// A round trip would still pass if encoder and decoder shared the same mistake. Here the
// compressed bytes come from files, each with its expected plain text beside it, so the decoder is
// checked without the encoder.
TEST(CompressionStream, LzfseDecodesReferenceVectorsInChunks) {
    for (const char* name : {"text-60k", "mixed-300k", "cross-block-history", "concat-mixed-blocks"}) {
        SCOPED_TRACE(name);
        Bytes compressed = test::readBytes(test::dataPath(std::string("vectors/lzfse/") + name + ".lzfse"));
        Bytes plain = test::readBytes(test::dataPath(std::string("vectors/lzfse/") + name + ".bin"));
        for (PumpOptions chunking : {PumpOptions{0, 1024}, PumpOptions{512, 2048}}) {
            auto decoded = decodeWith(COMPRESSION_LZFSE, compressed, chunking);
            ASSERT_TRUE(decoded);
            EXPECT_TRUE(*decoded == plain);
        }
    }
}

TEST(CompressionStream, LzfseHoldsBackAtMostABlockAndAPieceOfInput) {
    // Blocks of about 750 bytes that decode to 1 MiB each, handed over in pieces of 1000
    // bytes and taken out 64 KiB at a time: the output lags far behind the input, which must
    // not pile up inside the stream meanwhile.
    const Bytes input = test::lzfseOfZeroMebibytes(64);
    // Also the unit of the limit at the end: a block of about 750 bytes plus one piece of 1000 is
    // about 1750, which stays under 2 * kPiece.
    constexpr size_t kPiece = 1000;
    CompressionStream stream;
    ASSERT_EQ(stream.init(COMPRESSION_STREAM_DECODE, COMPRESSION_LZFSE), COMPRESSION_STATUS_OK);
    Bytes chunk(64 * 1024);
    size_t handed = 0;
    uint64_t decoded = 0;
    size_t mostHeld = 0;
    // The loop is written out instead of calling pumpStream because the backend must be inspected
    // after each call, and pumpStream keeps its stream to itself.
    for (CompressionStatus status = COMPRESSION_STATUS_OK; status != COMPRESSION_STATUS_END;) {
        // A new piece is offered only once the last one is used up. Whatever the backend took but
        // has not decoded yet is then counted by heldInput, not left waiting in src_size.
        if (stream.src_size == 0 && handed < input.size()) {
            stream.src_ptr = input.data() + handed;
            stream.src_size = std::min(kPiece, input.size() - handed);
            handed += stream.src_size;
        }
        // The whole chunk is offered again on each call and its old contents are dropped; only the
        // number of decoded bytes matters. One block of 1 MiB needs at least 16 such chunks.
        stream.dst_ptr = chunk.data();
        stream.dst_size = chunk.size();
        status = stream.process(0);
        ASSERT_NE(status, COMPRESSION_STATUS_ERROR);
        decoded += chunk.size() - stream.dst_size;
        // This also runs after the call that ends the stream, so the backend must still be in
        // place at that point and may only go away later.
        const auto* backend = dynamic_cast<const LzfseBackend*>(stream.state.get());
        ASSERT_NE(backend, nullptr);
        mostHeld = std::max(mostHeld, backend->heldInput());
    }
    EXPECT_EQ(decoded, uint64_t{64} << 20);
    EXPECT_LE(mostHeld, 2 * kPiece) << "of " << input.size() << " bytes of input";
}

// --- Bad and cut-short input ---------------------------------------------------------------

TEST(CompressionStream, InputInAnotherFormatFails) {
    const Bytes notCompressed = bytesOf("this is not compressed data at all, just some text to read");
    // Raw LZ4 has no magic to check, so it must fail on the content: 't' is 0x74, which announces
    // 7 literals ("his is "), and the next two bytes "no" give the offset 0x6F6E, or 28526, far
    // beyond the 7 bytes decoded so far.
    for (CompressionAlgorithm algorithm : kAlgorithms) {
        EXPECT_FALSE(decodeWith(algorithm, notCompressed)) << nameOf(algorithm);
    }
    // Each format's output is refused by the decoders of the framed formats.
    auto xz = encodeWith(COMPRESSION_LZMA, sampleText(5000));
    auto framed = encodeWith(COMPRESSION_LZ4, sampleText(5000));
    // Only decoders that look for a marker or header are asked here. Raw LZ4 and raw DEFLATE have
    // none, so foreign bytes might happen to parse for a while.
    EXPECT_FALSE(decodeWith(COMPRESSION_LZ4, *xz));
    EXPECT_FALSE(decodeWith(COMPRESSION_LZMA, *framed));
    EXPECT_FALSE(decodeWith(COMPRESSION_LZFSE, *framed));
}

TEST(CompressionStream, EveryCutShortStreamFails) {
    // Framed formats carry an end marker, so every proper prefix is incomplete.
    const Bytes plain = sampleText(3000, 11);
    // Raw DEFLATE belongs in this list although it has no trailer: its last block is flagged as
    // final and closes with an end code. Raw LZ4 has neither and gets its own test.
    for (CompressionAlgorithm algorithm : {COMPRESSION_LZ4, COMPRESSION_ZLIB, COMPRESSION_LZMA, COMPRESSION_LZFSE}) {
        auto encoded = encodeWith(algorithm, plain);
        ASSERT_TRUE(encoded);
        for (size_t cut = 1; cut < encoded->size(); ++cut) {
            Bytes prefix(encoded->begin(), encoded->begin() + static_cast<ptrdiff_t>(cut));
            // Both kinds of failure count: an error status from the stream, or the pump giving up
            // when a step makes no progress after the whole prefix was handed over.
            ASSERT_FALSE(decodeWith(algorithm, prefix)) << nameOf(algorithm) << " cut at " << cut;
            // The second run splits input and output, so the cut is also met by a decoder that has
            // already stopped and resumed several times.
            ASSERT_FALSE(decodeWith(algorithm, prefix, {100, 64})) << nameOf(algorithm) << " cut at " << cut;
        }
    }
}

TEST(CompressionStream, RawLz4CutInsideItsLastSequenceFails) {
    // A bare block has no end marker: only cuts that break a sequence can be noticed.
    auto encoded = encodeWith(COMPRESSION_LZ4_RAW, sampleText(3000, 11));
    ASSERT_TRUE(encoded);
    // An LZ4 block from the library ends in at least 5 literals, so dropping up to 5 bytes leaves
    // the last token announcing more literals than remain.
    for (size_t drop : {1, 2, 5}) {
        Bytes prefix(encoded->begin(), encoded->end() - static_cast<ptrdiff_t>(drop));
        EXPECT_FALSE(decodeWith(COMPRESSION_LZ4_RAW, prefix)) << "dropped " << drop;
    }
}

// --- Framed LZ4 ----------------------------------------------------------------------------

TEST(Lz4Frame, EncoderWritesBlocksOfAtMost64KiBAndAnEndMarker) {
    struct Case { const char* name; Bytes plain; uint32_t expectedMagic; };
    // Each block of an input must carry the magic given here: repeated words shrink and are
    // compressed, while noise does not and is stored plain.
    const Case cases[] = {{"text", sampleText(200000), Lz4FramedBackend::kCompressedMagic},
                          {"noise", sampleNoise(140000), Lz4FramedBackend::kPlainMagic}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = encodeWith(COMPRESSION_LZ4, c.plain);
        ASSERT_TRUE(frame);
        size_t at = 0;
        uint64_t decodedTotal = 0;
        size_t blocks = 0;
        // Walks the frame from header to header. The assertion on `at` stops the test if a wrong
        // size leads past the end or the end marker is missing, before readU32 could read outside
        // the buffer.
        for (;;) {
            ASSERT_LE(at + 4, frame->size());
            uint32_t magic = readU32(*frame, at);
            if (magic == Lz4FramedBackend::kEndMagic) {
                at += 4;
                break;
            }
            ASSERT_EQ(magic, c.expectedMagic);
            uint32_t decoded = readU32(*frame, at + 4);
            // A plain block has no separate payload size; its decoded size serves as both, and its
            // header is 4 bytes shorter.
            size_t payload = magic == Lz4FramedBackend::kPlainMagic ? decoded : readU32(*frame, at + 8);
            size_t header = magic == Lz4FramedBackend::kPlainMagic ? 8 : 12;
            EXPECT_LE(decoded, 65536u);
            if (magic == Lz4FramedBackend::kCompressedMagic) {
                // A compressed block must be strictly smaller than its content, since otherwise
                // storing the bytes plain would do as well.
                EXPECT_LT(payload, decoded);
            }
            decodedTotal += decoded;
            at += header + payload;
            ++blocks;
        }
        EXPECT_EQ(at, frame->size());  // nothing after the end marker
        EXPECT_EQ(decodedTotal, c.plain.size());
        // Rounding up means that no block but the last may be short: 200000 bytes give 265535 /
        // 65536 = 4 blocks, and 140000 give 205535 / 65536 = 3.
        EXPECT_EQ(blocks, (c.plain.size() + 65535) / 65536);
    }
}

TEST(Lz4Frame, DecodesHandBuiltFrames) {
    // Noise has hardly any repeats of its own, so when the second block shrinks it can only be
    // through matches into the first. The 40000 bytes between them fit LZ4's 16-bit offset, which
    // reaches back at most 65535.
    const Bytes first = sampleNoise(40000, 5);
    const Bytes plain = sampleNoise(1000, 9);

    // The second of two linked blocks repeats the first, so it is mostly matches into it.
    const Bytes firstAgain = first;  // liblz4 needs the earlier block to stay where it was
    LZ4_stream_t* linked = LZ4_createStream();
    Bytes firstBlock = lz4LinkedBlock(linked, first);
    Bytes repeatBlock = lz4LinkedBlock(linked, firstAgain);
    LZ4_freeStream(linked);
    // Shows that the block really is linked: 40000 bytes of noise cannot fit in fewer than 1000
    // without history. If this failed, the linked case below would prove nothing.
    ASSERT_LT(repeatBlock.size(), 1000u);

    // A compressed block after a plain one, with matches reaching into the plain bytes.
    Bytes repeatedPlain = concat({plain, plain, plain});
    LZ4_stream_t* afterPlain = LZ4_createStream();
    // Makes the plain bytes the history of the next block, as they are in the frame, where the
    // decoder must keep stored bytes as history too. The first match then reaches back 1000 bytes.
    LZ4_loadDict(afterPlain, reinterpret_cast<const char*>(plain.data()), static_cast<int>(plain.size()));
    Bytes intoPlainBlock = lz4LinkedBlock(afterPlain, repeatedPlain);
    LZ4_freeStream(afterPlain);
    ASSERT_LT(intoPlainBlock.size(), 200u);

    struct Case { const char* name; Bytes frame; Bytes expected; };
    // An empty plain block is accepted and adds nothing, without ending the stream. An empty
    // compressed block is refused in the next test, as it lacks even a token.
    const Case cases[] = {
        {"single compressed block", concat({compressedBlock(5000, lz4Block(sampleText(5000))), kEnd}), sampleText(5000)},
        {"linked compressed blocks",
         concat({compressedBlock(40000, firstBlock), compressedBlock(40000, repeatBlock), kEnd}),
         concat({first, first})},
        {"plain block between compressed blocks",
         concat({compressedBlock(40000, lz4Block(first)), plainBlock(plain),
                 compressedBlock(static_cast<uint32_t>(repeatedPlain.size()), intoPlainBlock), kEnd}),
         concat({first, plain, repeatedPlain})},
        {"empty plain block", concat({plainBlock({}), plainBlock(plain), kEnd}), plain},
        {"bytes after the end marker are not read", concat({plainBlock(plain), kEnd, bytesOf("junk")}), plain},
    };
    for (const auto& c : cases) {
        // Five bytes at a time split a 12-byte header over three calls, and an output of 3 bytes
        // makes the decoder pause within blocks.
        for (PumpOptions chunking : {PumpOptions{0, 1024}, PumpOptions{5, 3}}) {
            auto decoded = decodeWith(COMPRESSION_LZ4, c.frame, chunking);
            ASSERT_TRUE(decoded) << c.name;
            EXPECT_TRUE(*decoded == c.expected) << c.name;
        }
    }
    // Without the first block, the linked second one reaches into nothing.
    EXPECT_FALSE(decodeWith(COMPRESSION_LZ4, concat({compressedBlock(40000, repeatBlock), kEnd})));
}

TEST(Lz4Frame, RefusesMalformedFrames) {
    const Bytes plain = sampleText(5000, 2);
    const Bytes block = lz4Block(plain);
    const uint32_t size = static_cast<uint32_t>(plain.size());
    // A block of 1 literal and a 4-byte match at the given offset, then 12 literals (the
    // last match starts at least 12 bytes before the end, as LZ4 blocks must).
    auto matchAt = [](uint8_t offset) { return concat({{0x10, 'a', offset, 0x00, 0xC0}, bytesOf("bcdefghijklm")}); };
    // The control case: token 0x10 gives 1 literal 'a' and a match of 0 + 4 bytes at offset 1,
    // then 0xC0 gives 12 literals, together 1 + 4 + 12 = 17. With this accepted, the refusals of
    // offsets 2 and 0 below are due to the offset alone.
    auto good = decodeWith(COMPRESSION_LZ4, concat({compressedBlock(17, matchAt(1)), kEnd}));
    ASSERT_TRUE(good);
    EXPECT_TRUE(*good == bytesOf("aaaaabcdefghijklm"));

    struct Case { const char* name; Bytes frame; };
    // Most cases bend one field of a frame that is otherwise well formed. In "impossible
    // expansion", 8 payload bytes claim 5000, but an LZ4 length byte adds at most 255, so they
    // could give about 2040 at best.
    const Case cases[] = {
        {"unknown magic", concat({bytesOf("bv42"), u32le(size), u32le(static_cast<uint32_t>(block.size())), block, kEnd})},
        {"open-source LZ4 frame", {0x04, 0x22, 0x4D, 0x18, 0x64, 0x40, 0xA7, 0x00, 0x00, 0x00, 0x00}},
        {"no end marker", compressedBlock(size, block)},
        {"decoded size too large", concat({compressedBlock(size + 1, block), kEnd})},
        {"decoded size too small", concat({compressedBlock(size - 1, block), kEnd})},
        {"encoded size too large", concat({compressedBlock(size, concat({block, {0}})), kEnd})},
        {"empty compressed block", concat({compressedBlock(0, {}), kEnd})},
        {"offset before the output", concat({compressedBlock(17, matchAt(2)), kEnd})},
        {"offset zero", concat({compressedBlock(17, matchAt(0)), kEnd})},
        {"huge decoded size", concat({compressedBlock(0xFFFFFFF0u, block), kEnd})},
        {"impossible expansion", concat({compressedBlock(size, Bytes(8, 0xFF)), kEnd})},
        {"plain block cut short", concat({bytesOf("bv4-"), u32le(100), Bytes(50, 'x')})},
    };
    for (const auto& c : cases) EXPECT_FALSE(decodeWith(COMPRESSION_LZ4, c.frame)) << c.name;
}

// --- Raw LZ4 -------------------------------------------------------------------------------

TEST(Lz4Raw, IsOneBareLiblz4Block) {
    // More than 64 KiB, handed over 512 bytes at a time: the result must still be a single block
    // and not be split at 65536 bytes as in the framed format.
    const Bytes plain = sampleText(100000, 4);
    auto encoded = encodeWith(COMPRESSION_LZ4_RAW, plain, {512, 2048});
    ASSERT_TRUE(encoded);
    Bytes decoded(plain.size());
    int size = LZ4_decompress_safe(reinterpret_cast<const char*>(encoded->data()), reinterpret_cast<char*>(decoded.data()),
                                   static_cast<int>(encoded->size()), static_cast<int>(decoded.size()));
    // LZ4_decompress_safe returns a negative number for a malformed block, so comparing the size
    // covers that failure too.
    EXPECT_EQ(size, static_cast<int>(plain.size()));
    EXPECT_TRUE(decoded == plain);

    // And a block from liblz4's fastest setting reads back through the stream.
    Bytes fast(static_cast<size_t>(LZ4_compressBound(static_cast<int>(plain.size()))));
    // A high acceleration makes liblz4 skip more match searches, so the block is built from other
    // sequences than the default setting would choose.
    int fastSize = LZ4_compress_fast(reinterpret_cast<const char*>(plain.data()), reinterpret_cast<char*>(fast.data()),
                                     static_cast<int>(plain.size()), static_cast<int>(fast.size()), 60);
    fast.resize(static_cast<size_t>(fastSize));
    auto back = decodeWith(COMPRESSION_LZ4_RAW, fast);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == plain);
}

TEST(Lz4BlockScanner, FindsTheDecodedSizeAndBadOffsets) {
    // `history` is the number of bytes available before the block, and `limit` the largest decoded
    // size accepted. A refusal is expected as nullopt.
    struct Case { const char* name; Bytes block; size_t history; size_t limit; std::optional<size_t> expected; };
    // A length nibble of 15 goes on in further bytes, up to the first one that is not 255. In
    // "long match" this gives 4 + 15 + 255 + 1 = 275, and with one literal on each side 277, which
    // passes a limit of 1000 but not 100. History allows longer offsets but is not counted: with 3
    // bytes of it, a 4-byte match and 1 literal give 5.
    const Case cases[] = {
        {"literals only", {0x30, 'a', 'b', 'c'}, 0, 100, 3},
        {"literal and match", {0x10, 'a', 1, 0, 0x50, 'b', 'c', 'd', 'e', 'f'}, 0, 100, 10},
        {"long literal run", concat({{0xF0, 0x05}, Bytes(20, 'x')}), 0, 100, 20},
        {"long match", {0x1F, 'a', 1, 0, 0xFF, 0x01, 0x10, 'z'}, 0, 1000, 1 + 4 + 15 + 255 + 1 + 1},
        {"match into the history", {0x00, 3, 0, 0x10, 'b'}, 3, 100, 5},
        {"match before the history", {0x00, 4, 0, 0x10, 'b'}, 3, 100, std::nullopt},
        {"empty", {}, 0, 100, std::nullopt},
        {"literals cut short", {0x30, 'a', 'b'}, 0, 100, std::nullopt},
        {"offset cut short", {0x10, 'a', 1}, 0, 100, std::nullopt},
        {"offset zero", {0x10, 'a', 0, 0, 0x10, 'b'}, 0, 100, std::nullopt},
        {"offset before the output", {0x10, 'a', 2, 0, 0x10, 'b'}, 0, 100, std::nullopt},
        {"length cut short", {0xF0, 0xFF}, 0, 1000, std::nullopt},
        {"over the limit", {0x1F, 'a', 1, 0, 0xFF, 0x01, 0x10, 'z'}, 0, 100, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lz4BlockScanner::decodedSize(c.block.data(), c.block.size(), c.history, c.limit), c.expected)
            << c.name;
    }
}

// --- Raw DEFLATE ---------------------------------------------------------------------------

TEST(ZlibStream, WritesRawDeflateWithoutHeaderOrChecksum) {
    const Bytes plain = sampleText(50000, 6);
    auto encoded = encodeWith(COMPRESSION_ZLIB, plain);
    ASSERT_TRUE(encoded);

    // zlib's raw mode reads it to its end using every byte.
    z_stream inflater{};
    // Negative window bits select raw DEFLATE, here with the full 32 KiB window. With a positive
    // value zlib would demand its own header and refuse the data.
    ASSERT_EQ(inflateInit2(&inflater, -15), Z_OK);
    // The spare 16 bytes let a stream that decodes to too much show up as a size mismatch.
    Bytes decoded(plain.size() + 16);
    inflater.next_in = encoded->data();
    inflater.avail_in = static_cast<uInt>(encoded->size());
    inflater.next_out = decoded.data();
    inflater.avail_out = static_cast<uInt>(decoded.size());
    // From here to inflateEnd the checks are EXPECT, not ASSERT, so a failure does not leave the
    // function before the inflater is released.
    EXPECT_EQ(inflate(&inflater, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(inflater.avail_in, 0u);  // no trailer left over
    decoded.resize(inflater.total_out);
    inflateEnd(&inflater);
    EXPECT_TRUE(decoded == plain);

    // The first two bytes are no zlib header.
    EXPECT_FALSE(((*encoded)[0] & 0x0F) == 8 && (((*encoded)[0] << 8) | (*encoded)[1]) % 31 == 0);
}

TEST(ZlibStream, ReadsRawDeflateOfAnyLevel) {
    const Bytes plain = sampleText(80000, 8);
    // Level 0 only stores. A stored DEFLATE block holds at most 65535 bytes, so 80000 need more
    // than one. Levels 1 and 9 search for matches with little and with much effort.
    for (int level : {0, 1, 9}) {
        z_stream deflater{};
        ASSERT_EQ(deflateInit2(&deflater, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
        // Asked after deflateInit2, as the bound depends on the settings. A buffer of this size
        // lets a single deflate call with Z_FINISH reach the end of the stream.
        Bytes compressed(deflateBound(&deflater, plain.size()));
        // zlib declares next_in without const unless told otherwise, but deflate does not write to
        // its input.
        deflater.next_in = const_cast<Bytef*>(plain.data());
        deflater.avail_in = static_cast<uInt>(plain.size());
        deflater.next_out = compressed.data();
        deflater.avail_out = static_cast<uInt>(compressed.size());
        ASSERT_EQ(deflate(&deflater, Z_FINISH), Z_STREAM_END);
        compressed.resize(deflater.total_out);
        deflateEnd(&deflater);
        auto decoded = decodeWith(COMPRESSION_ZLIB, compressed, {512, 2048});
        ASSERT_TRUE(decoded) << "level " << level;
        EXPECT_TRUE(*decoded == plain) << "level " << level;
    }
}

// --- LZMA ----------------------------------------------------------------------------------

TEST(LzmaStream, WritesAnXzStreamWithCrc64) {
    auto encoded = encodeWith(COMPRESSION_LZMA, sampleText(20000));
    ASSERT_TRUE(encoded);
    // An xz stream header is 12 bytes long; the check also keeps the iterators below within the
    // buffer.
    ASSERT_GT(encoded->size(), 12u);
    // Six bytes of xz magic, then the two stream flag bytes, of which the second holds the check
    // type: 4 is CRC64. The footer ends in "YZ".
    EXPECT_TRUE(Bytes(encoded->begin(), encoded->begin() + 8) == (Bytes{0xFD, '7', 'z', 'X', 'Z', 0x00, 0x00, 0x04}));
    EXPECT_TRUE(Bytes(encoded->end() - 2, encoded->end()) == (Bytes{'Y', 'Z'}));
}

TEST(LzmaStream, ReadsOtherPresetsChecksAndTheLegacyContainer) {
    const Bytes plain = sampleText(30000, 10);
    auto xzWith = [&](uint32_t preset, lzma_check check) {
        Bytes out(lzma_stream_buffer_bound(plain.size()));
        size_t position = 0;
        // `position` is both the offset to start writing at and, afterwards, the end of the
        // written data. ASSERT_EQ cannot be used in here because it returns without a value, and
        // the lambda returns Bytes.
        EXPECT_EQ(lzma_easy_buffer_encode(preset, check, nullptr, plain.data(), plain.size(), out.data(), &position,
                                          out.size()),
                  LZMA_OK);
        out.resize(position);
        return out;
    };
    // The .lzma container is older than xz and has neither its magic nor an integrity check, so
    // the decoder has to recognise it by its header fields.
    auto legacy = [&] {
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 1);
        lzma_stream encoder = LZMA_STREAM_INIT;
        EXPECT_EQ(lzma_alone_encoder(&encoder, &options), LZMA_OK);
        Bytes out(plain.size() + 1024);
        encoder.next_in = plain.data();
        encoder.avail_in = plain.size();
        encoder.next_out = out.data();
        encoder.avail_out = out.size();
        EXPECT_EQ(lzma_code(&encoder, LZMA_FINISH), LZMA_STREAM_END);
        // total_out lives in the encoder, so it is read before lzma_end releases the encoder's
        // memory.
        out.resize(encoder.total_out);
        lzma_end(&encoder);
        return out;
    };
    struct Case { const char* name; Bytes compressed; };
    const Case cases[] = {{"preset 0, no check", xzWith(0, LZMA_CHECK_NONE)},
                          {"preset 9, CRC32", xzWith(9, LZMA_CHECK_CRC32)},
                          {"preset 6, SHA-256", xzWith(6, LZMA_CHECK_SHA256)},
                          {"legacy .lzma", legacy()}};
    for (const auto& c : cases) {
        auto decoded = decodeWith(COMPRESSION_LZMA, c.compressed, {512, 2048});
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_TRUE(*decoded == plain) << c.name;
    }
}

TEST(LzmaStream, RefusesBareLzma2AndHugeDictionaries) {
    const Bytes plain = sampleText(5000);
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    // The entry with LZMA_VLI_UNKNOWN ends the filter list; liblzma reads on until it finds it.
    // The raw encoder writes bare LZMA2 chunks with no container around them, so the decoder finds
    // no header to accept.
    lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    Bytes bare(plain.size() + 1024);
    size_t position = 0;
    ASSERT_EQ(lzma_raw_buffer_encode(filters, nullptr, plain.data(), plain.size(), bare.data(), &position, bare.size()),
              LZMA_OK);
    bare.resize(position);
    EXPECT_FALSE(decodeWith(COMPRESSION_LZMA, bare));

    // A legacy header asking for a 4 GiB dictionary is refused before any allocation.
    Bytes greedy = concat({{0x5D}, u32le(0xFFFFFFFFu), Bytes(8, 0xFF), Bytes(64, 0)});
    EXPECT_FALSE(decodeWith(COMPRESSION_LZMA, greedy));
}

// --- The stream itself ---------------------------------------------------------------------

TEST(CompressionStream, RefusesUnknownSettingsAndStaysFailed) {
    CompressionStream stream;
    EXPECT_EQ(stream.process(0), COMPRESSION_STATUS_ERROR);  // not set up
    // A refused init must leave the stream usable, as the same object is set up successfully a few
    // lines below.
    EXPECT_EQ(stream.init(COMPRESSION_STREAM_ENCODE, static_cast<CompressionAlgorithm>(0x999)), COMPRESSION_STATUS_ERROR);
    EXPECT_EQ(stream.init(static_cast<CompressionStreamOperation>(7), COMPRESSION_ZLIB), COMPRESSION_STATUS_ERROR);

    // A decoder that met bad data does not recover on good data.
    ASSERT_EQ(stream.init(COMPRESSION_STREAM_DECODE, COMPRESSION_LZ4), COMPRESSION_STATUS_OK);
    Bytes out(64);
    // Four bytes are exactly one magic, so the decoder has enough to refuse them at once.
    Bytes bad = bytesOf("nope");
    stream.src_ptr = bad.data();
    stream.src_size = bad.size();
    stream.dst_ptr = out.data();
    stream.dst_size = out.size();
    EXPECT_EQ(stream.process(0), COMPRESSION_STATUS_ERROR);
    // A fresh decoder would turn this frame into "hi", and the 64-byte output still has room, so a
    // second error can only come from the earlier failure.
    Bytes good = concat({plainBlock(bytesOf("hi")), kEnd});
    stream.src_ptr = good.data();
    stream.src_size = good.size();
    EXPECT_EQ(stream.process(0), COMPRESSION_STATUS_ERROR);

    // Destroying succeeds even after an error, and the stream then behaves as it did before the
    // first init.
    EXPECT_EQ(stream.destroy(), COMPRESSION_STATUS_OK);
    EXPECT_EQ(stream.process(0), COMPRESSION_STATUS_ERROR);
}

TEST(CompressionStream, AnEndedStreamStaysEndedAndWritesNothing) {
    for (CompressionAlgorithm algorithm : kAlgorithms) {
        CompressionStream stream;
        ASSERT_EQ(stream.init(COMPRESSION_STREAM_ENCODE, algorithm), COMPRESSION_STATUS_OK) << nameOf(algorithm);
        Bytes input = sampleText(100);
        // Enough room for 100 encoded bytes in each format, so one call with FINALIZE can reach
        // the end.
        Bytes out(4096);
        stream.src_ptr = input.data();
        stream.src_size = input.size();
        stream.dst_ptr = out.data();
        stream.dst_size = out.size();
        ASSERT_EQ(stream.process(COMPRESSION_STREAM_FINALIZE), COMPRESSION_STATUS_END) << nameOf(algorithm);
        size_t left = stream.dst_size;
        EXPECT_EQ(stream.process(COMPRESSION_STREAM_FINALIZE), COMPRESSION_STATUS_END) << nameOf(algorithm);
        // An unchanged dst_size shows that the second FINALIZE did not write another end marker or
        // trailer.
        EXPECT_EQ(stream.dst_size, left) << nameOf(algorithm);
    }
}

}  // namespace
}  // namespace ovp
