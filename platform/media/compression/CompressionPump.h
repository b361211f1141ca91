// CompressionPump: runs a set-up CompressionStream from a reader to a writer in fixed-size
// chunks, so that a file or pipe of any length goes through in bounded memory. Used by the
// compression category's file-to-file shape and by `ovp compress`/`ovp decompress`; runs on
// the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/media/compression/CompressionStream.h"

namespace ovp {

class CompressionPump {
public:
    enum class Outcome {
        Done,
        StreamFailed,  // the stream answered ERROR: stream.failure says why
        CutShort,      // the input ended before the stream did
        ReadFailed,
        WriteFailed,
    };

    // Fills the buffer with up to `size` bytes: the count (0 at the end of the input), or
    // nothing on a read error.
    using Reader = std::function<std::optional<size_t>(uint8_t* buffer, size_t size)>;
    // Takes `size` bytes of output; false on a write error.
    using Writer = std::function<bool(const uint8_t* data, size_t size)>;

    // Encoding streams get the finalize flag once the reader is at its end.
    static Outcome run(CompressionStream& stream, bool encode, const Reader& read, const Writer& write,
                       size_t inputChunk, size_t outputChunk);
};

}  // namespace ovp
