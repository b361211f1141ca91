// Chooses the block kinds of a stream and assembles it.
#include "platform/media/lzfse/LzfseEncoder.h"

#include <limits>
#include <new>

#include "platform/media/lzfse/LzfseBlockEncoder.h"
#include "platform/media/lzfse/LzfseFormat.h"
#include "platform/media/lzfse/LzfseMatchFinder.h"
#include "platform/media/lzfse/LzvnEncoder.h"

namespace ovp {

using namespace lzfse;

namespace {

constexpr size_t kLzvnMinimum = 8;
constexpr size_t kLzfseMinimum = 4096;

// Appends a little-endian u32 (block magics are written this way too).
void put32(Bytes& out, uint32_t value) {
    const size_t at = out.size();
    out.resize(at + 4);
    store32(out.data() + at, value);
}

Bytes rawStream(const uint8_t* data, size_t size) {
    Bytes out;
    out.reserve(size + kRawHeaderSize + 4);
    put32(out, kRawMagic);
    put32(out, static_cast<uint32_t>(size));
    out.insert(out.end(), data, data + size);
    put32(out, kEndOfStreamMagic);
    return out;
}

}  // namespace

Bytes LzfseEncoder::encode(const uint8_t* data, size_t size) {
    try {
        return encodeStream(data, size);
    } catch (const std::bad_alloc&) {
        return Bytes();  // out of memory: nothing may throw out of the library
    }
}

Bytes LzfseEncoder::encodeStream(const uint8_t* data, size_t size) {
    if (size < kLzvnMinimum) return rawStream(data, size);
    if (size < kLzfseMinimum) {
        auto payload = LzvnEncoder::encode(data, size);
        if (!payload) return rawStream(data, size);
        Bytes out;
        out.reserve(kLzvnHeaderSize + payload->size() + 4);
        put32(out, kLzvnMagic);
        put32(out, static_cast<uint32_t>(size));
        put32(out, static_cast<uint32_t>(payload->size()));
        out.insert(out.end(), payload->begin(), payload->end());
        put32(out, kEndOfStreamMagic);
        return out;
    }

    Bytes out;
    out.reserve(size / 2 + 1024);
    {
        LzfseBlockEncoder blocks(out);
        LzfseMatchFinder finder;
        finder.encode(data, size, blocks);
    }
    put32(out, kEndOfStreamMagic);
    // Never larger than storing the input: fall back to one raw block when the compressed
    // blocks would not fit in its size.
    const bool rawFits = size <= std::numeric_limits<uint32_t>::max();
    if (rawFits && out.size() > size + kRawHeaderSize + 4) return rawStream(data, size);
    return out;
}

}  // namespace ovp
