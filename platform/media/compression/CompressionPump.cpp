// CompressionPump: see the header.
#include "platform/media/compression/CompressionPump.h"

#include <vector>

namespace ovp {

// Alternates between refilling an empty input buffer, taking one stream step and flushing a full
// output buffer, until the stream ends or something fails. The stream must have been set up with
// init() first; its pointers are left aimed at local buffers, so they are stale after the return.
CompressionPump::Outcome CompressionPump::run(CompressionStream& stream, bool encode, const Reader& read,
                                              const Writer& write, size_t inputChunk, size_t outputChunk) {
    std::vector<uint8_t> in(inputChunk);
    std::vector<uint8_t> out(outputChunk);
    stream.dst_ptr = out.data();
    stream.dst_size = out.size();
    bool sourceAtEnd = false;
    for (;;) {
        if (stream.src_size == 0 && !sourceAtEnd) {
            std::optional<size_t> count = read(in.data(), in.size());
            if (!count) return Outcome::ReadFailed;
            sourceAtEnd = *count == 0;
            stream.src_ptr = in.data();
            stream.src_size = *count;
        }
        const size_t sourceBefore = stream.src_size;
        const size_t destinationBefore = stream.dst_size;
        // A decoder gets no flag at the end of its input; the progress check below catches a
        // truncated stream instead.
        const CompressionStatus status = stream.process(encode && sourceAtEnd ? COMPRESSION_STREAM_FINALIZE : 0);
        if (status == COMPRESSION_STATUS_ERROR) return Outcome::StreamFailed;
        if (status == COMPRESSION_STATUS_END) {
            // The last chunk is usually partial: the buffer's size less the space still free.
            return write(out.data(), out.size() - stream.dst_size) ? Outcome::Done : Outcome::WriteFailed;
        }
        // With the source at its end, a step without progress means input cut short.
        if (sourceAtEnd && stream.src_size == sourceBefore && stream.dst_size == destinationBefore) {
            return Outcome::CutShort;
        }
        if (stream.dst_size == 0) {
            if (!write(out.data(), out.size())) return Outcome::WriteFailed;
            stream.dst_ptr = out.data();
            stream.dst_size = out.size();
        }
    }
}

}  // namespace ovp
