// Fuzz target: the old-style text reader and the strings-table reader over arbitrary
// bytes. Whatever reads must go through the binary form unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/plist/TextPropertyListReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = ovp::TextPropertyListReader::read(data, size);
    if (value) {
        auto binary = ovp::PropertyList::write(*value, ovp::PropertyListFormat::Binary);
        if (!binary) std::abort();
        auto again = ovp::PropertyList::read(*binary);
        if (!again || !again->sameAs(*value)) std::abort();
    }
    auto table = ovp::PropertyList::readStrings(ovp::Bytes(data, data + size));
    if (table) {
        auto binary = ovp::PropertyList::write(ovp::Value(*table), ovp::PropertyListFormat::Binary);
        if (!binary) std::abort();
    }
    return 0;
}
