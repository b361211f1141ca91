// Fuzz target for the LZFSE codec: decoding arbitrary bytes must fail or succeed cleanly
// (the sanitizers catch any stray read or write), and encoding the same bytes must give a
// stream that decodes back to them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/media/lzfse/LzfseDecoder.h"
#include "platform/media/lzfse/LzfseEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A small output cap keeps each run quick; hostile streams may claim far more.
    constexpr size_t kOutputLimit = size_t{64} << 20;
    ovp::Bytes output;
    const auto outcome = ovp::LzfseDecoder::decode(data, size, output, kOutputLimit);
    if (outcome.status != ovp::LzfseDecoder::Status::Complete && !output.empty()) std::abort();
    if (outcome.status == ovp::LzfseDecoder::Status::Complete && outcome.consumed > size) std::abort();

    const ovp::Bytes stream = ovp::LzfseEncoder::encode(data, size);
    ovp::Bytes decoded;
    const auto roundTrip = ovp::LzfseDecoder::decode(stream.data(), stream.size(), decoded);
    if (roundTrip.status != ovp::LzfseDecoder::Status::Complete) std::abort();
    if (roundTrip.consumed != stream.size() || decoded.size() != size) std::abort();
    if (size > 0 && !std::equal(decoded.begin(), decoded.end(), data)) std::abort();
    return 0;
}
