// BinaryPropertyListReader: reads the binary form ("bplist00"). Our own code: Debian's
// libplist is the only packaged reader and it double-frees on valid files. Every offset,
// count and reference is checked before use; cycles, deep nesting and shared references
// that would expand a small file into a huge tree end in an Error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class BinaryPropertyListReader {
public:
    // The first seven bytes are "bplist0" (the eighth is not checked, as on a device).
    static bool hasHeader(const uint8_t* data, size_t size);
    static Result<Value> read(const uint8_t* data, size_t size);
};

}  // namespace ovp
