// The LZFSE decoder against the vectors of tests/data/vectors/lzfse: every good stream decodes
// to its .bin partner, every damaged or unsafe one is rejected without output, and every
// prefix of a good stream is reported as truncated.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/lzfse/LzfseDecoder.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using Status = LzfseDecoder::Status;

// Reads stored streams or builds small ones byte by byte, runs each through one whole-buffer
// decode call, and checks the returned status together with the output buffer. Both are checked
// because a failed decode must also leave the caller's buffer as it was. NeedsMoreInput stands for
// a stream that merely stops early, Corrupt for one that more bytes cannot mend, and overLimit
// separates a refusal by size from damage. The tests share no state, since every decode gets a
// fresh buffer.
std::vector<uint8_t> vector(const std::string& file) {
    return test::readBytes(test::dataPath("vectors/lzfse/" + file));
}

// The buffer is passed through untouched, so a test can put bytes in it beforehand and see what
// the decoder does with them.
LzfseDecoder::Outcome decode(const Bytes& input, Bytes& output, size_t limit = LzfseDecoder::kDefaultLimit) {
    return LzfseDecoder::decode(input.data(), input.size(), output, limit);
}

TEST(LzfseDecoder, DecodesEveryGoodVector) {
    struct Case { const char* name; size_t trailing; };
    const Case cases[] = {{"empty", 0}, {"eos-only", 0}, {"one-byte", 0}, {"text-100", 0},
                          {"text-100-trailing-bytes", 16}, {"plist", 0}, {"text-3k", 0}, {"text-4095", 0},
                          {"text-4096", 0}, {"text-4096-v1", 0}, {"text-60k", 0}, {"random-1k", 0},
                          {"random-64k", 0}, {"random-64k-rawfallback", 0}, {"repeat-200k", 0},
                          {"mixed-300k", 0}, {"lzvn-opcode-mix", 0}, {"concat-mixed-blocks", 0},
                          {"cross-block-history", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes input = vector(std::string(c.name) + ".lzfse");
        const Bytes expected = vector(std::string(c.name) + ".bin");
        Bytes output;
        const auto outcome = decode(input, output);
        // ASSERT leaves the whole test, so the vectors after a failing one are not run; the trace
        // names the one that failed.
        ASSERT_EQ(outcome.status, Status::Complete);
        // Decoding ends right behind the end marker, so the 16 bytes that follow it in one vector
        // must not be counted as consumed.
        EXPECT_EQ(outcome.consumed, input.size() - c.trailing);
        EXPECT_TRUE(output == expected);
    }
}

TEST(LzfseDecoder, AppendsToExistingOutput) {
    const Bytes input = vector("text-4096.lzfse");
    Bytes output = {1, 2, 3};
    ASSERT_EQ(decode(input, output).status, Status::Complete);
    Bytes expected = {1, 2, 3};
    const Bytes text = vector("text-4096.bin");
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_TRUE(output == expected);
}

TEST(LzfseDecoder, RejectsDamagedAndUnsafeStreams) {
    struct Case { const char* file; Status status; };
    const Case cases[] = {
        {"text-60k-truncated.bad.lzfse", Status::NeedsMoreInput},
        {"text-4096-header-size-flip.bad.lzfse", Status::Corrupt},
        {"text-3k-no-end-marker.bad.lzfse", Status::NeedsMoreInput},
        {"text-3k-truncated.bad.lzfse", Status::NeedsMoreInput},
        {"plist-lzvn-distance.bad.lzfse", Status::Corrupt},
        {"v2-distance-too-far.bad.lzfse", Status::Corrupt},
        {"lzvn-zero-distance.unsafe.lzfse", Status::Corrupt},
        {"literal-overrun.unsafe.lzfse", Status::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The byte put in beforehand tells a rollback from a plain clear: a decoder that emptied
        // the buffer on failure would pass with an empty start but fails here.
        Bytes output = {7};
        const auto outcome = decode(vector(c.file), output);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_FALSE(outcome.overLimit);  // damage, not size
        EXPECT_TRUE(output == Bytes{7});  // nothing of the failed stream is left behind
    }
}

TEST(LzfseDecoder, EveryPrefixOfAStreamIsTruncated) {
    // One stream of each block kind, and one holding all of them.
    for (const char* name : {"one-byte", "text-3k", "text-4096", "text-4096-v1", "concat-mixed-blocks"}) {
        SCOPED_TRACE(name);
        const Bytes input = vector(std::string(name) + ".lzfse");
        // Starts with no input at all and stops one byte short of the full stream. The vectors
        // used must have no trailing bytes, or a long enough prefix would already be complete.
        for (size_t length = 0; length < input.size(); ++length) {
            const Bytes prefix(input.begin(), input.begin() + static_cast<ptrdiff_t>(length));
            Bytes output;
            ASSERT_EQ(decode(prefix, output).status, Status::NeedsMoreInput) << "length " << length;
            ASSERT_TRUE(output.empty());
        }
    }
}

TEST(LzfseDecoder, TakesTheBlockSizeOfLzfseBlocksAsAHintOnly) {
    // n_raw_bytes of a bvx2 block is not needed to decode it; wrong values must not matter,
    // not even with an output limit of exactly the decoded size.
    const Bytes expected = vector("text-4096.bin");
    for (uint32_t claimed : {0u, 1u, 4095u, 4097u, 0xFFFFFFFFu}) {
        Bytes input = vector("text-4096.lzfse");
        // Overwrites bytes 4 to 7, right behind the magic, low byte first: 4095 goes in as FF 0F
        // 00 00.
        for (int i = 0; i < 4; ++i) input[4 + i] = static_cast<uint8_t>(claimed >> (8 * i));
        for (size_t limit : {LzfseDecoder::kDefaultLimit, expected.size()}) {
            Bytes output;
            ASSERT_EQ(decode(input, output, limit).status, Status::Complete) << claimed << " " << limit;
            EXPECT_TRUE(output == expected) << claimed;
        }
        Bytes output;
        // One byte less than the real size is refused for every claim, even for 0, so the limit is
        // held against what the block really produces and not against its header.
        EXPECT_EQ(decode(input, output, expected.size() - 1).status, Status::Corrupt) << claimed;
    }
}

// Small hand-made streams for the checks the vectors do not reach.
Bytes bytes(std::initializer_list<int> list) {
    // Taking ints lets characters and hex values above 127 stand in one list without narrowing
    // errors; each is then cut to its low 8 bits.
    Bytes b;
    for (int v : list) b.push_back(static_cast<uint8_t>(v));
    return b;
}

// A stream of one LZVN block producing `rawBytes` from `payload` (the end opcode is added).
Bytes lzvnStream(uint32_t rawBytes, Bytes payload, Bytes afterEnd = {}) {
    // The end opcode is 6 followed by seven zero bytes, so even an empty payload takes 8 bytes.
    const Bytes end = {6, 0, 0, 0, 0, 0, 0, 0};
    payload.insert(payload.end(), end.begin(), end.end());
    payload.insert(payload.end(), afterEnd.begin(), afterEnd.end());
    Bytes s = bytes({'b', 'v', 'x', 'n'});
    // Both sizes are written low byte first, and only after the payload is complete, because the
    // second one counts the end opcode and afterEnd too. For rawBytes 1 and payload {0xE1, 'a'}
    // they are 1 and 10, and the whole stream is 4 + 8 + 10 + 4 = 26 bytes.
    for (uint32_t v : {rawBytes, static_cast<uint32_t>(payload.size())}) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    s.insert(s.end(), payload.begin(), payload.end());
    // Without the closing marker a well-formed block would still end in NeedsMoreInput.
    for (uint8_t c : {'b', 'v', 'x', '$'}) s.push_back(c);
    return s;
}

TEST(LzfseDecoder, RejectsBadFraming) {
    // The buffer is a full 32 bytes long, so it is the size field of 31 that gets the stream
    // refused and not a lack of input.
    Bytes v2Small(32, 0);
    for (int i = 0; i < 4; ++i) v2Small[i] = static_cast<uint8_t>("bvx2"[i]);
    v2Small[24] = 31;  // header_size
    struct Case { const char* what; Bytes input; Status status; };
    // In the LZVN cases 0xE0 plus n copies n literals, so 0xEF wants 15 where only 9 payload bytes
    // follow. 0x40 takes one literal and then copies 3 bytes from the distance in the next byte;
    // distance 2 reaches too far when only one byte has been made. 0xF0 plus n copies n bytes at
    // the previous distance, which does not exist yet in the last case.
    const Case cases[] = {
        {"unknown magic", bytes({'b', 'v', 'x', '3', 0, 0, 0, 0}), Status::Corrupt},
        {"magic cut short", bytes({'b', 'v', 'x'}), Status::NeedsMoreInput},
        {"raw payload missing", bytes({'b', 'v', 'x', '-', 5, 0, 0, 0, 'a', 'b'}), Status::NeedsMoreInput},
        {"v2 header size below 32", v2Small, Status::Corrupt},
        {"lzvn size the payload cannot produce", lzvnStream(65535, {0xE1, 'a'}), Status::Corrupt},
        {"lzvn bytes after the end opcode", lzvnStream(1, {0xE1, 'a'}, {0x0E}), Status::Corrupt},
        {"lzvn output short of its size", lzvnStream(2, {0xE1, 'a', 0x0E}), Status::Corrupt},
        {"lzvn output beyond its size", lzvnStream(1, {0xE2, 'a', 'b'}), Status::Corrupt},
        {"lzvn undefined opcode", lzvnStream(1, {0xE1, 'a', 0x70}), Status::Corrupt},
        {"lzvn literals past the payload", lzvnStream(15, {0xEF, 'a'}), Status::Corrupt},
        {"lzvn distance zero", lzvnStream(4, {0x40, 0, 'a'}), Status::Corrupt},
        {"lzvn distance beyond the output", lzvnStream(4, {0x40, 2, 'a'}), Status::Corrupt},
        {"lzvn match before any distance", lzvnStream(6, {0xE2, 'a', 'b', 0xF4}), Status::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes output;
        EXPECT_EQ(decode(c.input, output).status, c.status);
        // Several cases make a valid literal before they fail, and that byte must be gone as well.
        EXPECT_TRUE(output.empty());
    }
    // Well-formed neighbours of the cases above decode.
    struct Good { Bytes input; Bytes expected; };
    // 0x0E and 0x16 produce nothing. In the second stream distance 1 repeats the byte just
    // written, giving 1 + 3 bytes. In the third, "ab" is followed by 3 bytes from distance 2
    // ("aba"), and 0xF1 reuses that distance for the final "b".
    const Good good[] = {
        {lzvnStream(1, {0xE1, 'a', 0x0E, 0x16}), bytes({'a'})},
        {lzvnStream(4, {0x40, 1, 'a'}), bytes({'a', 'a', 'a', 'a'})},
        {lzvnStream(6, {0xE2, 'a', 'b', 0x00, 2, 0xF1}), bytes({'a', 'b', 'a', 'b', 'a', 'b'})},
    };
    for (const Good& g : good) {
        Bytes output;
        ASSERT_EQ(decode(g.input, output).status, Status::Complete);
        EXPECT_TRUE(output == g.expected);
    }
}

TEST(LzfseDecoder, StopsAtTheOutputLimit) {
    const Bytes input = vector("repeat-200k.lzfse");
    struct Case { size_t limit; Status status; };
    // The limit is inclusive: 200000 bytes pass at 200000 and fail at 199999.
    for (const Case& c :
         {Case{200000, Status::Complete}, Case{199999, Status::Corrupt}, Case{0, Status::Corrupt}}) {
        Bytes output;
        const auto outcome = decode(input, output, c.limit);
        EXPECT_EQ(outcome.status, c.status) << c.limit;
        EXPECT_EQ(outcome.overLimit, c.status == Status::Corrupt) << c.limit;  // the limit says why
    }
    struct Small { const char* file; size_t limit; };
    // Each limit is too small for its stream. The last one is missed by a single byte, so whatever
    // the earlier blocks produced has to be taken back.
    for (const Small& c : {Small{"text-3k.lzfse", 2999}, Small{"one-byte.lzfse", 0},
                           Small{"concat-mixed-blocks.lzfse", vector("concat-mixed-blocks.bin").size() - 1}}) {
        Bytes output;
        const auto outcome = decode(vector(c.file), output, c.limit);
        EXPECT_EQ(outcome.status, Status::Corrupt) << c.file;
        EXPECT_TRUE(outcome.overLimit) << c.file;
        EXPECT_TRUE(output.empty()) << c.file;
    }
}

}  // namespace
}  // namespace ovp
