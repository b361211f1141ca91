// PreviewAnimatedPng: see the header.
#include "tools/ovp/preview/PreviewAnimatedPng.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include <zlib.h>

namespace ovp::preview {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr double kDefaultFrameSeconds = 0.1;

struct Chunk {
    std::string type;
    Bytes data;
};

// Most significant byte first, the order PNG uses for its numbers: 1000 becomes 00 00 03 E8.
void putUint32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void putUint16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

uint32_t readUint32(const uint8_t* at) {
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
}

// The length counts the data alone, while the CRC covers type and data but not the length. For the
// 8 bytes of acTL the length field says 8 and the CRC runs over 12 bytes, which is why the start
// is noted after the length is written.
void writeChunk(Bytes& out, std::string_view type, const Bytes& data) {
    putUint32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + start, static_cast<uInt>(out.size() - start));
    putUint32(out, static_cast<uint32_t>(crc));
}

// The chunks of a PNG the encoder made; nothing when it is not one.
std::optional<std::vector<Chunk>> chunksOf(const Bytes& png) {
    if (png.size() < sizeof kSignature || std::memcmp(png.data(), kSignature, sizeof kSignature) != 0) return std::nullopt;
    std::vector<Chunk> chunks;
    size_t at = sizeof kSignature;
    // 12 bytes are the least a chunk takes: length, type and CRC of 4 each. A shorter rest ends
    // the walk.
    while (at + 12 <= png.size()) {
        const uint32_t length = readUint32(png.data() + at);
        // Compared by subtraction, which the loop condition keeps from going below zero; adding a
        // large length to the position is avoided.
        if (length > png.size() - at - 12) return std::nullopt;
        Chunk chunk;
        chunk.type.assign(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        // The stored CRC is skipped, because writeChunk computes a new one for whatever is written
        // again.
        chunk.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

Bytes frameControl(uint32_t sequence, const RgbaImage& frame, double seconds) {
    Bytes data;
    putUint32(data, sequence);
    putUint32(data, frame.width);
    putUint32(data, frame.height);
    putUint32(data, 0);  // x offset
    putUint32(data, 0);  // y offset
    // The finite test comes first because NaN fails every comparison and would slip past the test
    // for zero or less.
    if (!std::isfinite(seconds) || seconds <= 0) seconds = kDefaultFrameSeconds;
    // The delay is a fraction of two 16-bit numbers, here milliseconds over 1000, so it is clamped
    // while still a double: 0.04 s gives 40/1000, 70 s is held at 65535, and 0.0004 s rounds to 0
    // and is raised to 1.
    const double milliseconds = std::min(65535.0, std::round(seconds * 1000));
    putUint16(data, static_cast<uint16_t>(std::max(1.0, milliseconds)));
    putUint16(data, 1000);
    data.push_back(0);  // dispose: none (every frame covers the whole picture)
    data.push_back(0);  // blend: source
    return data;
}

}  // namespace

std::optional<Bytes> PreviewAnimatedPng::encode(const std::vector<RgbaImage>& frames,
                                                const std::vector<double>& durations, uint32_t loops) {
    if (frames.empty() || !frames.front().valid()) return std::nullopt;
    Bytes out(std::begin(kSignature), std::end(kSignature));
    // One counter serves fcTL and fdAT together, and the format wants it to rise without gaps.
    // With one IDAT per frame, the first frame's fcTL takes 0, the second frame's fcTL 1 and its
    // fdAT 2, and the third starts at 3.
    uint32_t sequence = 0;
    for (size_t index = 0; index < frames.size(); ++index) {
        const RgbaImage& frame = frames[index];
        // The first frame's IHDR speaks for the whole file, so a frame of another size cannot be
        // described and ends the encoding.
        if (!frame.valid() || frame.width != frames.front().width || frame.height != frames.front().height) {
            return std::nullopt;
        }
        auto encoded = ImageCodec::encodePng(frame);
        if (!encoded) return std::nullopt;
        auto chunks = chunksOf(*encoded);
        if (!chunks) return std::nullopt;
        const double seconds = index < durations.size() ? durations[index] : kDefaultFrameSeconds;
        bool controlled = false;
        for (const Chunk& chunk : *chunks) {
            // Only the first frame gives the chunks around the image data. Its IEND is held back,
            // since more frames follow.
            if (index == 0 && chunk.type != "IDAT" && chunk.type != "IEND") {
                writeChunk(out, chunk.type, chunk.data);
                // The animation chunk must stand before the first IDAT; right after IHDR satisfies
                // that whatever else the encoder adds.
                if (chunk.type == "IHDR") {
                    Bytes animation;
                    putUint32(animation, static_cast<uint32_t>(frames.size()));
                    putUint32(animation, loops);
                    writeChunk(out, "acTL", animation);
                }
                continue;
            }
            if (chunk.type != "IDAT") continue;
            // An encoder may split a picture over several IDAT chunks; the control chunk goes
            // once, before the first of them.
            if (!controlled) {
                writeChunk(out, "fcTL", frameControl(sequence++, frame, seconds));
                controlled = true;
            }
            // The first frame stays plain IDAT, so a viewer without animation support shows it as
            // a still picture. Later frames carry a sequence number before the same compressed
            // data.
            if (index == 0) {
                writeChunk(out, "IDAT", chunk.data);
            } else {
                Bytes data;
                putUint32(data, sequence++);
                data.insert(data.end(), chunk.data.begin(), chunk.data.end());
                writeChunk(out, "fdAT", data);
            }
        }
        // A frame without image data would leave fewer frames than acTL has announced.
        if (!controlled) return std::nullopt;
    }
    writeChunk(out, "IEND", {});
    return out;
}

}  // namespace ovp::preview
