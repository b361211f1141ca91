// BinaryPropertyListToXml: the XML text of a binary property list, written straight from the
// file's object table without building its Value tree, so that converting a large file costs
// little more memory than the file itself. The bytes are those XmlPropertyListWriter makes from
// the tree BinaryPropertyListReader reads (keys in the same order, the last of repeated keys,
// the same refusals); open() refuses every file the reader refuses, with its error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/foundation/Error.h"

namespace ovp {

class BinaryPropertyListToXml {
public:
    using Sink = std::function<bool(std::span<const uint8_t> chunk)>;

    // Walks the whole file once as the reader does. The bytes must outlive the result.
    static Result<BinaryPropertyListToXml> open(const uint8_t* data, size_t size);

    // The text to `sink` in chunks, as XmlPropertyListWriter::write(value, sink) hands them;
    // an error for what the XML form cannot carry, as that writer gives it.
    Status write(const Sink& sink) const;

private:
    BinaryPropertyListToXml(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    const uint8_t* data_;
    size_t size_;
};

}  // namespace ovp
