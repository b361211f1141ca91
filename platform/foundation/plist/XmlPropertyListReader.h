// XmlPropertyListReader: reads the XML form as a device does. pugixml tokenises; the rest
// is ours: the encodings a device guesses, everything after the first complete element
// ignored, text kept exactly (CR LF, whitespace, raw control characters), only the five
// named and the numeric character references, the strict date, integer and real syntax,
// CF$UID dictionaries read as UIDs, and limits on depth.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class XmlPropertyListReader {
public:
    static Result<Value> read(const uint8_t* data, size_t size);
    // The same, parsing the bytes where they are when they are already the document's UTF-8
    // (no second copy of a large file); they are left overwritten either way.
    static Result<Value> readInPlace(uint8_t* data, size_t size);
};

}  // namespace ovp
