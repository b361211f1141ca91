// XmlPropertyListWriter: writes the XML form byte for byte as CoreFoundation's writer does
// (prologue, TAB indentation, keys sorted by UTF-16 code units, three escaped characters,
// base64 lines whose width shrinks with depth, %.17g reals, UIDs as CF$UID dictionaries).
// Written by hand rather than through pugixml, whose output layout differs.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class XmlPropertyListWriter {
public:
    // Null, Object values, invalid UTF-8, strings holding U+0000 (no XML reader takes it
    // back), UIDs above 2^32-1, dates that are not finite or beyond CivilTime::kMaxYear,
    // and nesting deeper than PropertyListLimits::kMaxDepth give an error. Other control
    // characters are written raw, as Apple's writer does; our reader takes them back.
    static Result<Bytes> write(const Value& value);

    // Receives the text in order, a chunk at a time; false stops the writer with an error.
    using Sink = std::function<bool(std::span<const uint8_t> chunk)>;
    // The same text, handed to `sink` in chunks of about a megabyte as it is made (a large
    // list never sits in memory twice). After an error the sink may have had part of it.
    static Status write(const Value& value, const Sink& sink);
};

}  // namespace ovp
