// COMPRESSION_LZ4_RAW: one bare liblz4 block for the whole input.
#include "platform/media/compression/Lz4RawBackend.h"

#include <lz4.h>

#include "platform/media/compression/Lz4BlockScanner.h"

namespace ovp {

// The call that completes the input runs finish() once and sets done_. Later calls ignore their
// source and only drain pending_, so a small destination gets the block over several calls, and
// END comes with the last byte.
CompressionStatus Lz4RawBackend::process(CompressionStream& stream, bool finalize) {
    if (done_) return pending_.drainInto(stream) ? COMPRESSION_STATUS_END : COMPRESSION_STATUS_OK;

    bool newInput = stream.src_size > 0;
    // With 10 bytes in the first step and none in the second, the first call only gathers and the
    // second completes, even without the flag.
    bool complete = finalize || (!newInput && !input_.empty());
    if (complete && input_.empty() && newInput) {
        // The whole input in one step: work on the caller's bytes without a copy.
        if (!finish(stream, stream.src_ptr, stream.src_size)) return COMPRESSION_STATUS_ERROR;
        stream.src_ptr += stream.src_size;
        stream.src_size = 0;
    } else {
        if (input_.size() + stream.src_size > kMaxSize) return COMPRESSION_STATUS_ERROR;
        input_.insert(input_.end(), stream.src_ptr, stream.src_ptr + stream.src_size);
        stream.src_ptr += stream.src_size;
        stream.src_size = 0;
        if (!complete) return COMPRESSION_STATUS_OK;
        // Nothing at all to decode is not a block; wait (the caller sees no progress).
        if (input_.empty() && !encode_) return COMPRESSION_STATUS_OK;
        bool ok = finish(stream, input_.data(), input_.size());
        // Swapping with an empty buffer frees the memory, which clear() would keep; the result
        // already sits in pending_ by now.
        Bytes().swap(input_);
        if (!ok) return COMPRESSION_STATUS_ERROR;
    }
    done_ = true;
    return pending_.drainInto(stream) ? COMPRESSION_STATUS_END : COMPRESSION_STATUS_OK;
}

// Turns the complete input into the complete output and parks it in pending_. On false nothing has
// been parked and done_ stays unset.
bool Lz4RawBackend::finish(CompressionStream& stream, const uint8_t* data, size_t size) {
    if (size > kMaxSize) return false;
    int inputSize = static_cast<int>(size);
    Bytes out;
    if (encode_) {
        // The worst case for incompressible data, slightly above the input size: 65536 bytes give
        // 65536 + 257 + 16 = 65809. With that much room the encoder cannot run out of space.
        int bound = LZ4_compressBound(inputSize);
        out.resize(static_cast<size_t>(bound));
        int written = LZ4_compress_default(reinterpret_cast<const char*>(data), reinterpret_cast<char*>(out.data()),
                                           inputSize, bound);
        if (written <= 0) return false;
        out.resize(static_cast<size_t>(written));
    } else {
        // The block carries no size, so it is scanned first to learn how much it decodes to. The
        // buffer can then be exact, and the limit is checked before anything is allocated.
        std::optional<size_t> expected = Lz4BlockScanner::decodedSize(data, size, 0, kMaxSize);
        if (!expected) return false;
        if (*expected > stream.output_limit) {
            stream.failure = COMPRESSION_FAILURE_OUTPUT_LIMIT;  // refused before the room is made
            return false;
        }
        out.resize(*expected);
        int written = LZ4_decompress_safe(reinterpret_cast<const char*>(data), reinterpret_cast<char*>(out.data()),
                                          inputSize, static_cast<int>(*expected));
        if (written < 0 || static_cast<size_t>(written) != *expected) return false;
    }
    pending_.assign(std::move(out));
    return true;
}

}  // namespace ovp
