// XmlPropertyListWriter: writes the XML form byte for byte as CoreFoundation's writer does
// (prologue, TAB indentation, keys sorted by UTF-16 code units, three escaped characters,
// base64 lines whose width shrinks with depth, %.17g reals, UIDs as CF$UID dictionaries).
// Written by hand rather than through pugixml, whose output layout differs.
#pragma once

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
};

}  // namespace ovp
