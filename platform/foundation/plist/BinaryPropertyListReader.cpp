/*
 * Recognizes the binary header and reads a whole list by running a new BinaryPropertyListParser in
 * its default Build mode.
 */
#include "platform/foundation/plist/BinaryPropertyListReader.h"

#include <cstring>

#include "platform/foundation/plist/BinaryPropertyListParser.h"
#include "platform/foundation/plist/PropertyList.h"

namespace ovp {

bool BinaryPropertyListReader::hasHeader(const uint8_t* data, size_t size) {
    // The size test comes first so that memcmp never reads past a shorter input.
    return size >= 7 && std::memcmp(data, "bplist0", 7) == 0;
}

Result<Value> BinaryPropertyListReader::read(const uint8_t* data, size_t size) {
    return BinaryPropertyListParser(data, size).run();
}

}  // namespace ovp
