// The small interface behind CompressionStream: one backend class per algorithm, made
// for one direction. A backend reads and advances the stream's source and destination
// and answers the step's status.
#pragma once

#include "platform/media/compression/CompressionStream.h"

namespace ovp {

class CompressionBackend {
public:
    virtual ~CompressionBackend() = default;
    // `finalize`: the caller will hand over no input beyond what the source holds now.
    virtual CompressionStatus process(CompressionStream& stream, bool finalize) = 0;
};

}  // namespace ovp
