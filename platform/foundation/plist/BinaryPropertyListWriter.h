// BinaryPropertyListWriter: writes the binary form ("bplist00") with the sizes and markers
// Apple's writer chooses: depth-first object order with the root as object 0, strings as
// ASCII or UTF-16, the smallest integer, reference and offset sizes, and value uniquing of
// strings, numbers, booleans, dates, data and UIDs (so no scalar is written twice and no
// object is left unreferenced). Dictionaries keep their order. Our own code, like the reader.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class BinaryPropertyListWriter {
public:
    // Null, Object values, invalid UTF-8, UIDs above 2^32-1 and nesting deeper than
    // PropertyListLimits::kMaxDepth give an error (no reader could take them back).
    static Result<Bytes> write(const Value& value);

    // Receives the file in order, a chunk at a time; false stops the writer with an error.
    using Sink = std::function<bool(std::span<const uint8_t> chunk)>;
    // The same file, handed to `sink` in chunks of about a megabyte as it is made (a large
    // list never sits in memory twice). After an error the sink may have had part of it.
    static Status write(const Value& value, const Sink& sink);
};

}  // namespace ovp
