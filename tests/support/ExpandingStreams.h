// Small compressed streams that expand to a lot, for the tests that check a decoder stops at
// its limit (and how much memory it took on the way): built from one encoded block of zeros
// repeated, so that making a stream of gigabytes costs nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/lzfse/LzfseEncoder.h"

namespace ovp::test {

// An LZFSE stream of `mebibytes` MiB of zero bytes.
inline std::vector<uint8_t> lzfseOfZeroMebibytes(size_t mebibytes) {
    const std::vector<uint8_t> zeros(size_t{1} << 20, 0);
    std::vector<uint8_t> one = LzfseEncoder::encode(zeros.data(), zeros.size());
    one.resize(one.size() - 4);  // its blocks without the end marker
    std::vector<uint8_t> stream;
    stream.reserve(one.size() * mebibytes + 4);
    for (size_t i = 0; i < mebibytes; ++i) stream.insert(stream.end(), one.begin(), one.end());
    const uint8_t end[] = {'b', 'v', 'x', '$'};
    stream.insert(stream.end(), end, end + 4);
    return stream;
}

}  // namespace ovp::test
