// The streaming LZFSE decoder: the vectors fed and taken in pieces of every size decode as the
// whole-buffer decoder does, matches reach back across the window it keeps, and the output
// limit ends a stream before the block that would pass it is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/media/lzfse/LzfseDecoder.h"
#include "platform/media/lzfse/LzfseEncoder.h"
#include "platform/media/lzfse/LzfseStreamDecoder.h"
#include "tests/support/ExpandingStreams.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using Status = LzfseStreamDecoder::Status;

struct Decoded {
    Status status;
    Bytes output;
    size_t consumed;  // input used up to the end of the stream
};

// Hands the input over `inputChunk` bytes at a time (as a caller holding back what was not
// consumed does) and takes the output `outputChunk` bytes at a time.
Decoded decodeInPieces(const Bytes& input, size_t inputChunk, size_t outputChunk,
                   uint64_t limit = std::numeric_limits<uint64_t>::max()) {
    LzfseStreamDecoder decoder(limit);
    Decoded run{Status::NeedsMoreInput, {}, 0};
    size_t given = 0;  // input handed over so far; [run.consumed, given) is held back
    for (;;) {
        size_t used = 0;
        run.status = decoder.decode(input.data() + run.consumed, given - run.consumed, used);
        run.consumed += used;
        while (decoder.pendingSize() > 0) {
            const size_t count = std::min(outputChunk, decoder.pendingSize());
            run.output.insert(run.output.end(), decoder.pending(), decoder.pending() + count);
            decoder.take(count);
        }
        if (run.status == Status::NeedsMoreInput) {
            if (given == input.size()) return run;
            given = std::min(input.size(), given + inputChunk);
        } else if (run.status != Status::OutputReady) {
            return run;
        }
    }
}

Bytes vector(const std::string& file) { return test::readBytes(test::dataPath("vectors/lzfse/" + file)); }

TEST(LzfseStreamDecoder, DecodesEveryGoodVectorInPiecesOfAnySize) {
    struct Case { const char* name; size_t trailing; };
    const Case cases[] = {{"empty", 0}, {"eos-only", 0}, {"one-byte", 0}, {"text-100-trailing-bytes", 16},
                          {"plist", 0}, {"text-4096-v1", 0}, {"text-60k", 0}, {"random-64k-rawfallback", 0},
                          {"repeat-200k", 0}, {"mixed-300k", 0}, {"lzvn-opcode-mix", 0}, {"concat-mixed-blocks", 0},
                          {"cross-block-history", 0}};
    for (const Case& c : cases) {
        const Bytes input = vector(std::string(c.name) + ".lzfse");
        const Bytes expected = vector(std::string(c.name) + ".bin");
        for (size_t inputChunk : {size_t{1}, size_t{7}, size_t{4096}, input.size()}) {
            for (size_t outputChunk : {size_t{1000}, size_t{1} << 30}) {
                SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(inputChunk) + " out " +
                             std::to_string(outputChunk));
                const Decoded run = decodeInPieces(input, std::max<size_t>(inputChunk, 1), outputChunk);
                ASSERT_EQ(run.status, Status::Complete);
                EXPECT_EQ(run.consumed, input.size() - c.trailing);
                EXPECT_TRUE(run.output == expected);
            }
        }
    }
}

TEST(LzfseStreamDecoder, RefusesDamagedAndReportsCutShortVectors) {
    const struct { const char* name; Status status; } cases[] = {
        {"text-3k-no-end-marker.bad.lzfse", Status::NeedsMoreInput},
        {"text-3k-truncated.bad.lzfse", Status::NeedsMoreInput},
        {"text-4096-header-size-flip.bad.lzfse", Status::Corrupt},
        {"plist-lzvn-distance.bad.lzfse", Status::Corrupt},
        {"lzvn-zero-distance.unsafe.lzfse", Status::Corrupt},
        {"literal-overrun.unsafe.lzfse", Status::Corrupt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeInPieces(vector(c.name), 100, 1000).status, c.status) << c.name;
    }
}

TEST(LzfseStreamDecoder, MatchesReachBackAcrossTheKeptWindow) {
    // 6 MiB of one 100 KiB random run repeated: the encoder copies from 100 KiB back, across
    // every batch the decoder hands out.
    std::mt19937 random(7);
    Bytes run(100 * 1024);
    for (auto& byte : run) byte = static_cast<uint8_t>(random());
    Bytes plain;
    while (plain.size() < (size_t{6} << 20)) plain.insert(plain.end(), run.begin(), run.end());
    const Bytes stream = LzfseEncoder::encode(plain.data(), plain.size());
    ASSERT_LT(stream.size(), plain.size() / 2);
    const Decoded result = decodeInPieces(stream, 512, 2048);
    ASSERT_EQ(result.status, Status::Complete);
    EXPECT_TRUE(result.output == plain);
}

TEST(LzfseStreamDecoder, StopsAtTheOutputLimitBeforeMakingTheBlockThatPassesIt) {
    const Bytes eight = test::lzfseOfZeroMebibytes(8);
    const Decoded refused = decodeInPieces(eight, eight.size(), size_t{1} << 30, (size_t{5} << 20) + 3);
    EXPECT_EQ(refused.status, Status::TooLarge);
    EXPECT_LE(refused.output.size(), size_t{5} << 20);
    const Decoded exact = decodeInPieces(eight, eight.size(), size_t{1} << 30, size_t{8} << 20);
    EXPECT_EQ(exact.status, Status::Complete);
    EXPECT_EQ(exact.output.size(), size_t{8} << 20);

    // A raw block claiming 4 GiB is refused from its header, however little of it is there.
    const Bytes raw = {'b', 'v', 'x', '-', 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
    EXPECT_EQ(decodeInPieces(raw, raw.size(), 1000, uint64_t{1} << 30).status, Status::TooLarge);
    EXPECT_EQ(decodeInPieces(raw, raw.size(), 1000).status, Status::NeedsMoreInput);
}

}  // namespace
}  // namespace ovp
