// COMPRESSION_LZMA on liblzma's easy encoder and automatic (.xz or .lzma) decoder.
#include "platform/media/compression/LzmaBackend.h"

#include <algorithm>

namespace ovp {

namespace {
constexpr uint32_t kPreset = 6;
}

std::unique_ptr<LzmaBackend> LzmaBackend::make(bool encode, uint64_t memoryLimit) {
    std::unique_ptr<LzmaBackend> backend(new LzmaBackend(encode));
    lzma_ret result = encode ? lzma_easy_encoder(&backend->lzma_, kPreset, LZMA_CHECK_CRC64)
                             : lzma_auto_decoder(&backend->lzma_, std::max<uint64_t>(memoryLimit, 1), 0);
    if (result != LZMA_OK) return nullptr;
    return backend;
}

LzmaBackend::~LzmaBackend() { lzma_end(&lzma_); }

CompressionStatus LzmaBackend::process(CompressionStream& stream, bool finalize) {
    if (ended_) return COMPRESSION_STATUS_END;
    lzma_.next_in = stream.src_ptr;
    lzma_.avail_in = stream.src_size;
    lzma_.next_out = stream.dst_ptr;
    lzma_.avail_out = stream.dst_size;
    // Decoding always runs: the .xz stream carries its own end, and the finalize flag is
    // an encoder's signal.
    lzma_ret result = lzma_code(&lzma_, encode_ && finalize ? LZMA_FINISH : LZMA_RUN);

    size_t consumed = stream.src_size - lzma_.avail_in;
    size_t produced = stream.dst_size - lzma_.avail_out;
    stream.src_ptr += consumed;
    stream.src_size -= consumed;
    stream.dst_ptr += produced;
    stream.dst_size -= produced;

    switch (result) {
        case LZMA_STREAM_END: ended_ = true; return COMPRESSION_STATUS_END;
        case LZMA_OK:
        case LZMA_BUF_ERROR:  // no progress possible with what was given
            return COMPRESSION_STATUS_OK;
        case LZMA_MEMLIMIT_ERROR: stream.failure = COMPRESSION_FAILURE_MEMORY_LIMIT; return COMPRESSION_STATUS_ERROR;
        default: return COMPRESSION_STATUS_ERROR;  // format, data, options errors
    }
}

}  // namespace ovp
