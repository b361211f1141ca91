// BinaryPropertyListWriter: writes the binary form ("bplist00") with the sizes and markers
// Apple's writer chooses: depth-first object order with the root as object 0, strings as
// ASCII or UTF-16, the smallest integer, reference and offset sizes, and value uniquing of
// strings, numbers, booleans, dates, data and UIDs (so no scalar is written twice and no
// object is left unreferenced). Dictionaries keep their order. Our own code, like the reader.
#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class BinaryPropertyListWriter {
public:
    // Null, Object values, invalid UTF-8, UIDs above 2^32-1 and nesting deeper than
    // PropertyListLimits::kMaxDepth give an error (no reader could take them back).
    static Result<Bytes> write(const Value& value);
};

}  // namespace ovp
