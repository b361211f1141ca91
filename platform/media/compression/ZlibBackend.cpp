// COMPRESSION_ZLIB on zlib's deflate and inflate in raw mode (negative window bits).
#include "platform/media/compression/ZlibBackend.h"

#include <algorithm>
#include <limits>

namespace ovp {

namespace {
constexpr int kLevel = 5;
constexpr int kRawWindowBits = -15;  // negative: no zlib header, no checksum
constexpr int kMemoryLevel = 8;
// zlib counts in 32-bit unsigned; larger buffers are handed over in slices.
constexpr size_t kSliceLimit = std::numeric_limits<uInt>::max();
}  // namespace

std::unique_ptr<ZlibBackend> ZlibBackend::make(bool encode) {
    std::unique_ptr<ZlibBackend> backend(new ZlibBackend(encode));
    int result = encode ? deflateInit2(&backend->zlib_, kLevel, Z_DEFLATED, kRawWindowBits, kMemoryLevel,
                                       Z_DEFAULT_STRATEGY)
                        : inflateInit2(&backend->zlib_, kRawWindowBits);
    if (result != Z_OK) return nullptr;
    return backend;
}

ZlibBackend::~ZlibBackend() {
    if (encode_) {
        deflateEnd(&zlib_);
    } else {
        inflateEnd(&zlib_);
    }
}

CompressionStatus ZlibBackend::process(CompressionStream& stream, bool finalize) {
    if (ended_) return COMPRESSION_STATUS_END;
    for (;;) {
        size_t inSlice = std::min(stream.src_size, kSliceLimit);
        size_t outSlice = std::min(stream.dst_size, kSliceLimit);
        zlib_.next_in = const_cast<Bytef*>(stream.src_ptr);  // zlib does not write through it
        zlib_.avail_in = static_cast<uInt>(inSlice);
        zlib_.next_out = stream.dst_ptr;
        zlib_.avail_out = static_cast<uInt>(outSlice);

        // Finishing is only asked for once the last input is in this slice.
        bool lastSlice = inSlice == stream.src_size;
        int result = encode_ ? deflate(&zlib_, finalize && lastSlice ? Z_FINISH : Z_NO_FLUSH)
                             : inflate(&zlib_, Z_NO_FLUSH);

        size_t consumed = inSlice - zlib_.avail_in;
        size_t produced = outSlice - zlib_.avail_out;
        stream.src_ptr += consumed;
        stream.src_size -= consumed;
        stream.dst_ptr += produced;
        stream.dst_size -= produced;

        switch (result) {
            case Z_STREAM_END: ended_ = true; return COMPRESSION_STATUS_END;
            case Z_OK: break;
            case Z_BUF_ERROR: return COMPRESSION_STATUS_OK;  // no progress possible now
            default: return COMPRESSION_STATUS_ERROR;        // Z_DATA_ERROR, Z_NEED_DICT, Z_MEM_ERROR
        }
        // Another round only when a slice limit, not the caller's buffers, stopped zlib;
        // each such round used up a whole non-empty slice.
        bool moreInput = stream.src_size > 0 && zlib_.avail_in == 0;
        bool moreOutput = stream.dst_size > 0 && zlib_.avail_out == 0;
        if (!moreInput && !moreOutput) return COMPRESSION_STATUS_OK;
    }
}

}  // namespace ovp
