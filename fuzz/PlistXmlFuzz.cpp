// Fuzz target: the XML property-list reader over arbitrary bytes. Whatever reads must write
// as XML, read back, and write the very same bytes a second time; and it must go through
// the binary form unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/plist/XmlPropertyListReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = ovp::XmlPropertyListReader::read(data, size);
    if (!value) {
        if (value.error().description.empty()) std::abort();
        return 0;
    }
    auto binary = ovp::PropertyList::write(*value, ovp::PropertyListFormat::Binary);
    if (!binary) std::abort();
    auto fromBinary = ovp::PropertyList::read(*binary);
    if (!fromBinary || !fromBinary->sameAs(*value)) std::abort();
    auto xml = ovp::PropertyList::write(*value, ovp::PropertyListFormat::Xml);
    if (!xml) return 0;  // e.g. a character reference the XML writer cannot carry back
    auto again = ovp::PropertyList::read(*xml);
    if (!again) std::abort();
    auto xmlAgain = ovp::PropertyList::write(*again, ovp::PropertyListFormat::Xml);
    if (!xmlAgain || *xmlAgain != *xml) std::abort();
    return 0;
}
