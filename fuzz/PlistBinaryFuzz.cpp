// Fuzz target: the binary property-list reader over arbitrary bytes. Whatever reads must
// write again in the binary form, read back, and write the very same bytes a second time
// (bytes, not Values, are compared: a NaN date is not equal to itself); and it must write
// as XML (or be refused cleanly) and read back from it. The direct binary-to-XML conversion
// must refuse what the reader refuses, with its error, and otherwise give the XML writer's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/foundation/plist/BinaryPropertyListReader.h"
#include "platform/foundation/plist/BinaryPropertyListToXml.h"
#include "platform/foundation/plist/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = ovp::BinaryPropertyListReader::read(data, size);
    auto transcoder = ovp::BinaryPropertyListToXml::open(data, size);
    if (!value) {
        if (value.error().description.empty()) std::abort();
        if (transcoder || transcoder.error().description != value.error().description) std::abort();
        return 0;
    }
    if (!transcoder) std::abort();
    auto binary = ovp::PropertyList::write(*value, ovp::PropertyListFormat::Binary);
    if (!binary) std::abort();
    auto again = ovp::PropertyList::read(*binary);
    if (!again) std::abort();
    auto binaryAgain = ovp::PropertyList::write(*again, ovp::PropertyListFormat::Binary);
    if (!binaryAgain || *binaryAgain != *binary) std::abort();
    // XML refuses some values (U+0000 in strings, dates beyond its years); what it
    // writes it must read.
    auto xml = ovp::PropertyList::write(*value, ovp::PropertyListFormat::Xml);
    if (xml && !ovp::PropertyList::read(*xml)) std::abort();
    ovp::Bytes direct;
    auto written = transcoder->write([&](std::span<const uint8_t> chunk) {
        direct.insert(direct.end(), chunk.begin(), chunk.end());
        return true;
    });
    if (static_cast<bool>(written) != static_cast<bool>(xml)) std::abort();
    if (xml ? direct != *xml : written.error().description != xml.error().description) std::abort();
    return 0;
}
