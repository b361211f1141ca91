// COMPRESSION_LZFSE on our own LZFSE codec (platform/media/lzfse), which works on whole
// buffers: this adapter gathers the input and encodes or decodes when it can.
//
// Encoding runs once the caller passes the finalize flag. Decoding is tried when the
// gathered input has doubled since the last try (so a stream fed in small chunks costs
// linear time), and whenever a step brings no new input or carries the finalize flag.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/media/compression/CompressionBackend.h"
#include "platform/media/compression/PendingOutput.h"

namespace ovp {

class LzfseBackend final : public CompressionBackend {
public:
    // Largest input the adapter gathers.
    static constexpr size_t kMaxInputSize = size_t{1} << 31;

    explicit LzfseBackend(bool encode) : encode_(encode) {}

    CompressionStatus process(CompressionStream& stream, bool finalize) override;

private:
    enum class Attempt { Done, NeedsMoreInput, Failed };
    Attempt attempt(const uint8_t* data, size_t size, size_t& consumed);

    bool encode_;
    bool done_ = false;
    Bytes input_;
    size_t lastTry_ = 0;  // gathered size at the last decoding try
    PendingOutput pending_;
};

}  // namespace ovp
