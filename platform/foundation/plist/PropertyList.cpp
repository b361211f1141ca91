/*
 * Works out which form some property-list bytes are in and passes them to the matching reader, or
 * passes a value to the writer for the form asked for. Detection runs in a fixed order: the binary
 * header, then a leading '<' for XML with old-style text as the fallback, then old-style text. The
 * reading entry points share two private helpers that look at the bytes without changing them. One
 * finds the first character, and the other decides whose error to give when both text readers
 * fail.
 */
#include "platform/foundation/plist/PropertyList.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/plist/BinaryPropertyListReader.h"
#include "platform/foundation/plist/BinaryPropertyListWriter.h"
#include "platform/foundation/plist/TextPropertyListReader.h"
#include "platform/foundation/plist/XmlPropertyListReader.h"
#include "platform/foundation/plist/XmlPropertyListWriter.h"

namespace ovp {

namespace {

// The first character after white space, reading the encodings the XML reader guesses
// (byte-order marks, 16-bit text without one); 0 when there is none.
char32_t firstSignificantCharacter(const uint8_t* data, size_t size) {
    size_t position = 0;
    size_t width = 1;
    bool bigEndian = true;
    // The four-byte marks are tested first because FF FE 00 00 also begins with the two-byte mark
    // FF FE and would otherwise be taken for 16-bit text.
    if (size >= 4 && ((data[0] == 0 && data[1] == 0 && data[2] == 0xFE && data[3] == 0xFF) ||
                      (data[0] == 0xFF && data[1] == 0xFE && data[2] == 0 && data[3] == 0))) {
        width = 4, position = 4, bigEndian = data[0] == 0;
    } else if (size >= 2 && ((data[0] == 0xFE && data[1] == 0xFF) || (data[0] == 0xFF && data[1] == 0xFE))) {
        width = 2, position = 2, bigEndian = data[0] == 0xFE;
    } else if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        // Past the UTF-8 mark, single bytes are enough, since white space and '<' are ASCII.
        position = 3;
    } else if (size >= 2 && (data[0] == 0 || data[1] == 0)) {
        // Without a mark, a zero among the first two bytes gives away 16-bit ASCII: 00 3C is a
        // big-endian '<', 3C 00 a little-endian one.
        width = 2, bigEndian = data[0] == 0;
    }
    // A trailing piece shorter than one unit is ignored, so the read never runs past the end.
    for (; position + width <= size; position += width) {
        char32_t unit = 0;
        // Builds the unit from its most significant byte down. For little-endian 3C 00, data[1] is
        // shifted by 8 and data[0] by 0, giving 0x3C.
        for (size_t i = 0; i < width; ++i)
            unit |= char32_t{data[position + (bigEndian ? i : width - 1 - i)]} << (8 * (width - 1 - i));
        if (unit != ' ' && unit != '\t' && unit != '\r' && unit != '\n') return unit;
    }
    return 0;
}

// Old-style text may start with '<' too: a data root such as <0fa1 b2>.
bool looksLikeOldStyleData(const uint8_t* data, size_t size) {
    // Skips to the first '<', passing over any byte-order mark or white space; callers have
    // already found that '<' is the first significant character.
    size_t position = 0;
    while (position < size && data[position] != '<') ++position;
    for (++position; position < size && data[position] != '>'; ++position) {
        uint8_t c = data[position];
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // "<0fa1 b2>" passes, while "<?xml" stops at '?' and "<dict>" at 'i'. The zero bytes of
        // 16-bit text fail here too.
        if (!hex && c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    // Also reached when '>' is missing, so unfinished data still counts as old-style. What follows
    // the '>' is not looked at.
    return true;
}

// Builds a new error with the path before the description; the line number is not a constructor
// argument, so it is copied separately.
Error withPath(const Error& error, const std::filesystem::path& path) {
    Error named(error.domain, error.code, path.string() + ": " + error.description);
    named.line = error.line;
    return named;
}

}  // namespace

Result<Value> PropertyList::read(const uint8_t* data, size_t size, PropertyListFormat* detected) {
    auto report = [&](PropertyListFormat format) {
        if (detected) *detected = format;
    };
    // Returns before any form is reported, so `detected` keeps the caller's value for empty input.
    if (size == 0) return Error(kCocoaErrorDomain, kPropertyListReadCorruptError, "property list: no data");
    if (BinaryPropertyListReader::hasHeader(data, size)) {
        report(PropertyListFormat::Binary);
        return BinaryPropertyListReader::read(data, size);
    }
    // Whatever starts with '<' is XML first, as on a device; old-style text second.
    if (firstSignificantCharacter(data, size) == '<') {
        auto xml = XmlPropertyListReader::read(data, size);
        if (xml) {
            report(PropertyListFormat::Xml);
            return xml;
        }
        auto text = TextPropertyListReader::read(data, size);
        if (text) {
            report(PropertyListFormat::OpenStep);
            return text;
        }
        // Both readers failed, so the shape of the text decides which error and form the caller
        // sees: "<0fa1" gets the old-style error, "<dict>" the XML one.
        bool oldStyle = looksLikeOldStyleData(data, size);
        report(oldStyle ? PropertyListFormat::OpenStep : PropertyListFormat::Xml);
        return oldStyle ? text : xml;
    }
    report(PropertyListFormat::OpenStep);
    return TextPropertyListReader::read(data, size);
}

Result<Value> PropertyList::read(const Bytes& bytes, PropertyListFormat* detected) {
    return read(bytes.data(), bytes.size(), detected);
}

Result<Value> PropertyList::read(Bytes&& bytes, PropertyListFormat* detected) {
    // XML parsed in place leaves nothing for the old-style reader to try after it, so that
    // is done only where the old-style reader could not take the text anyway (a '<' root
    // in old-style text is data, hex digits up to '>').
    const bool xmlOnly = !bytes.empty() && !BinaryPropertyListReader::hasHeader(bytes.data(), bytes.size()) &&
                         firstSignificantCharacter(bytes.data(), bytes.size()) == '<' &&
                         !looksLikeOldStyleData(bytes.data(), bytes.size());
    // The pointer overload leaves the bytes unchanged, so its second attempt sees the original
    // text. Empty input also goes this way and gets its error there.
    if (!xmlOnly) return read(bytes.data(), bytes.size(), detected);
    if (detected) *detected = PropertyListFormat::Xml;
    return XmlPropertyListReader::readInPlace(bytes.data(), bytes.size());
}

Result<Value> PropertyList::readFile(const std::filesystem::path& hostPath, PropertyListFormat* detected) {
    auto bytes = FileSystem::readFile(hostPath, PropertyListLimits::kMaxInputSize);
    if (!bytes) return bytes.error();
    // The move picks the overload that may parse in place; the bytes are not used again
    // afterwards.
    auto value = read(std::move(*bytes), detected);
    if (!value) return withPath(value.error(), hostPath);
    return value;
}

Result<Bytes> PropertyList::write(const Value& value, PropertyListFormat format) {
    switch (format) {
        case PropertyListFormat::Xml: return XmlPropertyListWriter::write(value);
        case PropertyListFormat::Binary: return BinaryPropertyListWriter::write(value);
        case PropertyListFormat::OpenStep: break;
    }
    // Reached through the OpenStep case, which breaks out of the switch instead of returning.
    return Error(kCocoaErrorDomain, kPropertyListWriteInvalidError,
                 "property list: the old-style text form can be read but not written");
}

Status PropertyList::write(const Value& value, PropertyListFormat format, const Sink& sink) {
    switch (format) {
        case PropertyListFormat::Xml: return XmlPropertyListWriter::write(value, sink);
        case PropertyListFormat::Binary: return BinaryPropertyListWriter::write(value, sink);
        case PropertyListFormat::OpenStep: break;
    }
    // The other overload always fails for OpenStep, so there is an error to take, and the sink is
    // never called.
    return write(value, format).error();
}

Result<Dictionary> PropertyList::readStrings(const Bytes& bytes) {
    // Narrows a parsed value to its root dictionary, which is moved out instead of copied. A
    // reader's error passes through, and another kind of root becomes an error naming its type.
    auto asTable = [](Result<Value> value) -> Result<Dictionary> {
        if (!value) return value.error();
        if (!value->isDictionary())
            return Error(kCocoaErrorDomain, kPropertyListReadCorruptError,
                         std::string("strings table: the root is a ") + value->typeName() + ", not a dictionary");
        return std::move(*value->asDictionary());
    };
    // An empty table is valid and has no entries, whereas read() refuses empty input.
    if (bytes.empty()) return Dictionary();
    if (BinaryPropertyListReader::hasHeader(bytes.data(), bytes.size()))
        return asTable(BinaryPropertyListReader::read(bytes.data(), bytes.size()));
    if (firstSignificantCharacter(bytes.data(), bytes.size()) == '<') {
        auto xml = XmlPropertyListReader::read(bytes.data(), bytes.size());
        if (xml) return asTable(std::move(xml));
        // The fallback is the strings reader, not the general text reader. It returns a Dictionary
        // already, so its result skips asTable.
        auto text = TextPropertyListReader::readStrings(bytes.data(), bytes.size());
        if (text) return text;
        return looksLikeOldStyleData(bytes.data(), bytes.size()) ? text.error() : xml.error();
    }
    return TextPropertyListReader::readStrings(bytes.data(), bytes.size());
}

const char* PropertyList::formatName(PropertyListFormat format) {
    switch (format) {
        case PropertyListFormat::Xml: return "xml";
        case PropertyListFormat::Binary: return "binary";
        case PropertyListFormat::OpenStep: return "openstep";
    }
    // Reached only by a value outside the enumerators; keeping it out of a default case lets
    // compilers warn when a new form is not handled.
    return "unknown";
}

}  // namespace ovp
