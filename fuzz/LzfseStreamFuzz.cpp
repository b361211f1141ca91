// Fuzz target for the streaming LZFSE decoder, against the whole-buffer one: the first byte
// chooses the input pieces' size, the rest is the stream. Both decoders must agree on whether
// the stream is complete and on every byte of it; a damaged stream must end as damaged (or cut
// short, when the damage is in a block that never arrives whole); the output limit must hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/media/lzfse/LzfseDecoder.h"
#include "platform/media/lzfse/LzfseStreamDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    constexpr size_t kOutputLimit = size_t{16} << 20;
    const size_t piece = size_t{1} + data[0] * 37;
    ++data;
    --size;

    ovp::Bytes whole;
    const auto expected = ovp::LzfseDecoder::decode(data, size, whole, kOutputLimit);

    ovp::LzfseStreamDecoder decoder(kOutputLimit);
    ovp::Bytes streamed;
    size_t consumed = 0;
    size_t given = 0;
    ovp::LzfseStreamDecoder::Status status;
    for (;;) {
        size_t used = 0;
        status = decoder.decode(data + consumed, given - consumed, used);
        consumed += used;
        if (consumed > given) std::abort();
        streamed.insert(streamed.end(), decoder.pending(), decoder.pending() + decoder.pendingSize());
        decoder.take(decoder.pendingSize());
        if (streamed.size() > kOutputLimit) std::abort();
        if (status == ovp::LzfseStreamDecoder::Status::OutputReady) continue;
        if (status != ovp::LzfseStreamDecoder::Status::NeedsMoreInput || given == size) break;
        given = std::min(size, given + piece);
    }

    using Whole = ovp::LzfseDecoder::Status;
    using Stream = ovp::LzfseStreamDecoder::Status;
    switch (expected.status) {
        case Whole::Complete:
            if (status != Stream::Complete || consumed != expected.consumed || streamed != whole) std::abort();
            break;
        case Whole::NeedsMoreInput:
            // Every block up to the cut decoded; the streaming decoder got as far (or refused
            // a raw block's header that claims more than the limit, which it reads first).
            if (status != Stream::NeedsMoreInput && status != Stream::TooLarge) std::abort();
            break;
        case Whole::Corrupt:
            // Damage, or the limit passed: the streaming decoder never calls it complete.
            if (status == Stream::Complete) std::abort();
            break;
    }
    return 0;
}
