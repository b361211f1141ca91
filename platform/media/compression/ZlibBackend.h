// COMPRESSION_ZLIB on zlib: raw DEFLATE (RFC 1951) with no zlib header and no Adler-32
// trailer. The encoder uses the system library's fixed settings (level 5, 32 KiB window,
// memory level 8, default strategy); the decoder reads any level.
#pragma once

#include <zlib.h>

#include <memory>

#include "platform/media/compression/CompressionBackend.h"

namespace ovp {

class ZlibBackend final : public CompressionBackend {
public:
    // nullptr when zlib cannot set up the stream.
    static std::unique_ptr<ZlibBackend> make(bool encode);
    ~ZlibBackend() override;
    ZlibBackend(const ZlibBackend&) = delete;
    ZlibBackend& operator=(const ZlibBackend&) = delete;

    CompressionStatus process(CompressionStream& stream, bool finalize) override;

private:
    explicit ZlibBackend(bool encode) : encode_(encode) {}

    bool encode_;
    bool ended_ = false;
    z_stream zlib_{};
};

}  // namespace ovp
