// Our LZFSE against the public reference program, both ways, so that our encoder and decoder
// cannot share a mistake unnoticed: streams we make decode with the reference to the same
// bytes, and streams the reference makes decode with ours (whole and streamed in pieces).
// Varied inputs: text, noise, long runs, a mix, sizes around the block kinds' thresholds, and
// one longer than our encoder's chunk. Empty input is left out (the reference crashes on it).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/media/lzfse/LzfseDecoder.h"
#include "platform/media/lzfse/LzfseEncoder.h"
#include "tests/platform/media/compression/CompressionStreamPump.h"
#include "tests/support/CommandLine.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

const std::filesystem::path kReference = OVP_LZFSE_REFERENCE;

struct Input {
    std::string name;
    Bytes bytes;
};

std::vector<Input> inputs() {
    std::vector<Input> list;
    for (size_t size : {size_t{1}, size_t{7}, size_t{8}, size_t{100}, size_t{4095}, size_t{4096}, size_t{60000},
                        size_t{300000}}) {
        list.push_back({"text-" + std::to_string(size), test::sampleText(size, static_cast<uint32_t>(size))});
    }
    list.push_back({"noise-100k", test::sampleNoise(100000, 3)});
    list.push_back({"zeros-3m", Bytes(3u << 20, 0)});
    // Runs, text and noise in turns, with repeats far apart.
    std::mt19937 random(11);
    Bytes mixed;
    const Bytes text = test::sampleText(50000, 4);
    const Bytes noise = test::sampleNoise(20000, 5);
    while (mixed.size() < (size_t{9} << 20) + 12345) {
        switch (random() % 3) {
            case 0: mixed.insert(mixed.end(), text.begin(), text.begin() + static_cast<ptrdiff_t>(random() % text.size())); break;
            case 1: mixed.insert(mixed.end(), noise.begin(), noise.begin() + static_cast<ptrdiff_t>(random() % noise.size())); break;
            default: mixed.insert(mixed.end(), random() % 5000, static_cast<uint8_t>(random())); break;
        }
    }
    list.push_back({"mixed-9m", std::move(mixed)});
    return list;
}

int reference(const std::string& direction, const std::filesystem::path& in, const std::filesystem::path& out) {
    return test::shell(test::quoted(kReference) + " " + direction + " -i " + test::quoted(in) + " -o " +
                       test::quoted(out) + " 2>/dev/null");
}

TEST(LzfseReference, OurStreamsDecodeWithTheReferenceAndItsWithOurs) {
    ASSERT_TRUE(std::filesystem::exists(kReference)) << "the LZFSE reference program is missing: " << kReference;
    test::TemporaryFolder folder;
    for (const Input& input : inputs()) {
        SCOPED_TRACE(input.name);
        test::writeBytes(folder / "plain", input.bytes);

        // Ours, through the stream as the category uses it (chunks for the longer input).
        auto ours = test::pumpStream(COMPRESSION_STREAM_ENCODE, COMPRESSION_LZFSE, input.bytes);
        ASSERT_TRUE(ours);
        test::writeBytes(folder / "ours.lzfse", *ours);
        ASSERT_EQ(reference("-decode", folder / "ours.lzfse", folder / "ours.out"), 0);
        EXPECT_TRUE(test::readBytes(folder / "ours.out") == input.bytes);

        ASSERT_EQ(reference("-encode", folder / "plain", folder / "theirs.lzfse"), 0);
        const Bytes theirs = test::readBytes(folder / "theirs.lzfse");
        Bytes whole;
        ASSERT_EQ(LzfseDecoder::decode(theirs.data(), theirs.size(), whole, size_t{1} << 30).status,
                  LzfseDecoder::Status::Complete);
        EXPECT_TRUE(whole == input.bytes);
        auto streamed = test::pumpStream(COMPRESSION_STREAM_DECODE, COMPRESSION_LZFSE, theirs, {4096, 1000});
        ASSERT_TRUE(streamed);
        EXPECT_TRUE(*streamed == input.bytes);
    }
}

}  // namespace
}  // namespace ovp
