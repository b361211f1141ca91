// CompressionStream: the stand-in for the system compression library's streaming
// interface. A caller points the stream at its input (source pointer and remaining size)
// and at free output space (destination pointer and free size), then takes processing
// steps until the stream reports its end; each step advances both pointers by what it
// used. The algorithm constants and the wire formats are the system library's, so data
// moves between a device and this platform unchanged.
//
// Like the system library, a decoding step that lacks input answers OK without progress;
// the caller decides when missing input is an error (it knows when it has handed over
// everything).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

namespace ovp {

enum CompressionAlgorithm : int32_t {
    COMPRESSION_LZ4 = 0x100,      // LZ4 blocks in the system library's small frame
    COMPRESSION_LZ4_RAW = 0x101,  // one bare LZ4 block
    COMPRESSION_ZLIB = 0x205,     // raw DEFLATE: no header, no checksum
    COMPRESSION_LZMA = 0x306,     // LZMA2 in the xz container
    COMPRESSION_LZFSE = 0x801,
};

enum CompressionStreamOperation : int32_t {
    COMPRESSION_STREAM_ENCODE = 0,
    COMPRESSION_STREAM_DECODE = 1,
};

enum CompressionStreamFlags : int32_t {
    COMPRESSION_STREAM_FINALIZE = 1,  // no input follows what the source holds now
};

enum CompressionStatus : int32_t {
    COMPRESSION_STATUS_OK = 0,
    COMPRESSION_STATUS_END = 1,
    COMPRESSION_STATUS_ERROR = -1,
};

// Why a stream answered ERROR (this platform's addition; the system library does not say).
enum CompressionFailure : int32_t {
    COMPRESSION_FAILURE_NONE = 0,
    COMPRESSION_FAILURE_DAMAGED = 1,       // not a stream of the algorithm, cut short or damaged
    COMPRESSION_FAILURE_OUTPUT_LIMIT = 2,  // decoding would pass output_limit
    COMPRESSION_FAILURE_MEMORY_LIMIT = 3,  // decoding would need more working memory than memory_limit
};

class CompressionBackend;

struct CompressionStream {
    uint8_t* dst_ptr = nullptr;        // next byte of free output space
    size_t dst_size = 0;               // free output bytes at dst_ptr
    const uint8_t* src_ptr = nullptr;  // next input byte
    size_t src_size = 0;               // input bytes left at src_ptr
    std::unique_ptr<CompressionBackend> state;

    // This platform's additions, read by init() (set them before it): the most bytes a
    // decoding stream may produce, and the most working memory it may ask for (the LZMA
    // dictionary size comes from the input). Callers that hold the whole output in memory keep
    // both bounded; callers that stream to a file need neither.
    static constexpr uint64_t kDefaultMemoryLimit = uint64_t{256} << 20;
    uint64_t output_limit = std::numeric_limits<uint64_t>::max();
    uint64_t memory_limit = kDefaultMemoryLimit;
    // After ERROR: why. Output produced so far.
    CompressionFailure failure = COMPRESSION_FAILURE_NONE;
    uint64_t produced = 0;

    CompressionStream();
    ~CompressionStream();
    CompressionStream(const CompressionStream&) = delete;
    CompressionStream& operator=(const CompressionStream&) = delete;

    // Sets the stream up for one direction and algorithm, dropping any earlier state and
    // clearing both pointers (the limits stay). ERROR for an unknown operation or algorithm.
    CompressionStatus init(CompressionStreamOperation operation, CompressionAlgorithm algorithm);

    // One step: consumes input, fills output. OK while more is to come, END once the
    // whole result has been handed out, ERROR for bad input or a passed limit (which stays
    // an error; `failure` says which).
    CompressionStatus process(int flags);

    // Releases the state; the stream can be set up again with init.
    CompressionStatus destroy();
};

}  // namespace ovp
