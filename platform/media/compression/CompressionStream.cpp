// CompressionStream: picks the backend for the algorithm, counts the output against the
// stream's limit and keeps a failed stream failed.
#include "platform/media/compression/CompressionStream.h"

#include "platform/media/compression/CompressionBackend.h"
#include "platform/media/compression/Lz4FramedBackend.h"
#include "platform/media/compression/Lz4RawBackend.h"
#include "platform/media/compression/LzfseBackend.h"
#include "platform/media/compression/LzmaBackend.h"
#include "platform/media/compression/ZlibBackend.h"

namespace ovp {

namespace {

// Once a step has failed, the backend's state is not trusted again.
class FailedBackend final : public CompressionBackend {
public:
    CompressionStatus process(CompressionStream&, bool) override { return COMPRESSION_STATUS_ERROR; }
};

std::unique_ptr<CompressionBackend> makeBackend(bool encode, CompressionAlgorithm algorithm,
                                                const CompressionStream& stream) {
    switch (algorithm) {
        case COMPRESSION_LZ4: return std::make_unique<Lz4FramedBackend>(encode);
        case COMPRESSION_LZ4_RAW: return std::make_unique<Lz4RawBackend>(encode);
        case COMPRESSION_ZLIB: return ZlibBackend::make(encode);
        case COMPRESSION_LZMA: return LzmaBackend::make(encode, stream.memory_limit);
        case COMPRESSION_LZFSE: return std::make_unique<LzfseBackend>(encode, stream.output_limit);
    }
    // Reached by a value outside the enum; init() turns the null into ERROR.
    return nullptr;
}

}  // namespace

// Defined here because destroying the unique_ptr needs the complete CompressionBackend, which the
// header only declares.
CompressionStream::CompressionStream() = default;
CompressionStream::~CompressionStream() = default;

CompressionStatus CompressionStream::init(CompressionStreamOperation operation, CompressionAlgorithm algorithm) {
    state.reset();
    dst_ptr = nullptr;
    dst_size = 0;
    src_ptr = nullptr;
    src_size = 0;
    failure = COMPRESSION_FAILURE_NONE;
    produced = 0;
    if (operation != COMPRESSION_STREAM_ENCODE && operation != COMPRESSION_STREAM_DECODE) {
        return COMPRESSION_STATUS_ERROR;
    }
    state = makeBackend(operation == COMPRESSION_STREAM_ENCODE, algorithm, *this);
    return state ? COMPRESSION_STATUS_OK : COMPRESSION_STATUS_ERROR;
}

CompressionStatus CompressionStream::process(int flags) {
    if (!state) return COMPRESSION_STATUS_ERROR;
    // A null pointer with size zero is fine, as init() leaves both. This ERROR keeps the backend
    // and `failure` as they were, so the caller can correct the pointers and step again.
    if ((dst_size > 0 && dst_ptr == nullptr) || (src_size > 0 && src_ptr == nullptr)) {
        return COMPRESSION_STATUS_ERROR;
    }
    const size_t room = dst_size;
    CompressionStatus status = state->process(*this, (flags & COMPRESSION_STREAM_FINALIZE) != 0);
    // The backend lowers dst_size as it writes: 100 bytes free before and 30 after adds 70.
    produced += room - dst_size;
    // Checked after the step, so bytes past the limit may already lie in the destination. Reaching
    // the limit exactly is allowed, and an END that passes it becomes ERROR.
    if (status != COMPRESSION_STATUS_ERROR && produced > output_limit) {
        failure = COMPRESSION_FAILURE_OUTPUT_LIMIT;
        status = COMPRESSION_STATUS_ERROR;
    }
    if (status == COMPRESSION_STATUS_ERROR) {
        // A more precise reason that is already set stays; DAMAGED is the fallback.
        if (failure == COMPRESSION_FAILURE_NONE) failure = COMPRESSION_FAILURE_DAMAGED;
        // Swapped only after the old backend's process() has returned, since the assignment
        // destroys that backend.
        state = std::make_unique<FailedBackend>();
    }
    return status;
}

CompressionStatus CompressionStream::destroy() {
    // `failure` and `produced` stay readable; process() answers ERROR until the next init().
    state.reset();
    return COMPRESSION_STATUS_OK;
}

}  // namespace ovp
