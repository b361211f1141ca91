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

class CompressionBackend;

struct CompressionStream {
    uint8_t* dst_ptr = nullptr;        // next byte of free output space
    size_t dst_size = 0;               // free output bytes at dst_ptr
    const uint8_t* src_ptr = nullptr;  // next input byte
    size_t src_size = 0;               // input bytes left at src_ptr
    std::unique_ptr<CompressionBackend> state;

    CompressionStream();
    ~CompressionStream();
    CompressionStream(const CompressionStream&) = delete;
    CompressionStream& operator=(const CompressionStream&) = delete;

    // Sets the stream up for one direction and algorithm, dropping any earlier state and
    // clearing both pointers. ERROR for an unknown operation or algorithm.
    CompressionStatus init(CompressionStreamOperation operation, CompressionAlgorithm algorithm);

    // One step: consumes input, fills output. OK while more is to come, END once the
    // whole result has been handed out, ERROR for bad input (which stays an error).
    CompressionStatus process(int flags);

    // Releases the state; the stream can be set up again with init.
    CompressionStatus destroy();
};

}  // namespace ovp
