// COMPRESSION_LZMA on liblzma: LZMA2 in the .xz container. The encoder uses the system
// library's fixed preset 6 with a CRC64 check; the decoder reads .xz with any check type
// and also the legacy .lzma container, as the system library does.
#pragma once

#include <lzma.h>

#include <memory>

#include "platform/media/compression/CompressionBackend.h"

namespace ovp {

class LzmaBackend final : public CompressionBackend {
public:
    // nullptr when liblzma cannot set up the stream. The decoder refuses streams that would
    // need more memory than `memoryLimit` (the dictionary size comes from the input; preset 9
    // needs about 65 MiB).
    static std::unique_ptr<LzmaBackend> make(bool encode, uint64_t memoryLimit);
    ~LzmaBackend() override;
    LzmaBackend(const LzmaBackend&) = delete;
    LzmaBackend& operator=(const LzmaBackend&) = delete;

    CompressionStatus process(CompressionStream& stream, bool finalize) override;

private:
    explicit LzmaBackend(bool encode) : encode_(encode) {}

    bool encode_;
    bool ended_ = false;
    lzma_stream lzma_ = LZMA_STREAM_INIT;
};

}  // namespace ovp
