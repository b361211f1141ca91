// Our framed LZ4 read by liblz4's own block decoder, the frame walked here from the format's
// description (a 4-byte magic per block: "bv41" with decoded and encoded sizes and an LZ4 block
// that may copy from the 64 KiB before it, "bv4-" with a size and plain bytes, "bv4$" at the
// end and nothing after), so that our encoder and our decoder cannot share a framing mistake.
#include <gtest/gtest.h>

#include <lz4.h>

#include <optional>
#include <string>

#include "tests/platform/media/compression/CompressionStreamPump.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

uint32_t little32(const Bytes& data, size_t at) {
    return uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 |
           uint32_t{data[at + 3]} << 24;
}

// The frame's content, or nothing when the frame is not as described.
std::optional<Bytes> readFrame(const Bytes& frame, size_t& compressedBlocks) {
    Bytes out;
    size_t at = 0;
    for (;;) {
        if (frame.size() - at < 4) return std::nullopt;
        const std::string magic(frame.begin() + static_cast<ptrdiff_t>(at), frame.begin() + static_cast<ptrdiff_t>(at + 4));
        at += 4;
        if (magic == "bv4$") return at == frame.size() ? std::optional<Bytes>(out) : std::nullopt;
        if (magic == "bv4-") {
            if (frame.size() - at < 4) return std::nullopt;
            const uint32_t size = little32(frame, at);
            at += 4;
            if (frame.size() - at < size) return std::nullopt;
            out.insert(out.end(), frame.begin() + static_cast<ptrdiff_t>(at), frame.begin() + static_cast<ptrdiff_t>(at + size));
            at += size;
            continue;
        }
        if (magic != "bv41" || frame.size() - at < 8) return std::nullopt;
        const uint32_t decoded = little32(frame, at);
        const uint32_t encoded = little32(frame, at + 4);
        at += 8;
        if (frame.size() - at < encoded) return std::nullopt;
        const size_t history = std::min<size_t>(out.size(), 65536);
        const size_t start = out.size();
        out.resize(start + decoded);
        const int made = LZ4_decompress_safe_usingDict(
            reinterpret_cast<const char*>(frame.data() + at), reinterpret_cast<char*>(out.data() + start),
            static_cast<int>(encoded), static_cast<int>(decoded),
            reinterpret_cast<const char*>(out.data() + start - history), static_cast<int>(history));
        if (made != static_cast<int>(decoded)) return std::nullopt;
        at += encoded;
        ++compressedBlocks;
    }
}

TEST(Lz4FrameInterop, Liblz4sBlockDecoderReadsOurFrames) {
    const std::vector<std::pair<std::string, Bytes>> inputs = {
        {"one byte", Bytes{42}},
        {"text under a block", test::sampleText(30000, 2)},
        {"text over many blocks", test::sampleText(700000, 3)},
        {"noise (plain blocks)", test::sampleNoise(200000, 4)},
        {"zeros", Bytes(1u << 20, 0)},
    };
    for (const auto& [name, plain] : inputs) {
        SCOPED_TRACE(name);
        for (size_t chunk : {size_t{0}, size_t{1000}}) {
            auto frame = test::pumpStream(COMPRESSION_STREAM_ENCODE, COMPRESSION_LZ4, plain, {chunk, 4096});
            ASSERT_TRUE(frame);
            size_t compressedBlocks = 0;
            auto read = readFrame(*frame, compressedBlocks);
            ASSERT_TRUE(read) << "the frame is not as described";
            EXPECT_TRUE(*read == plain);
            if (name != "noise (plain blocks)" && name != "one byte") {
                EXPECT_GT(compressedBlocks, 0u);
            }
        }
    }
}

}  // namespace
}  // namespace ovp
