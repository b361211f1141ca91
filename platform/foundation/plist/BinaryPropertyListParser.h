// BinaryPropertyListParser: one read of one binary property list, object by object, with every
// offset, count and reference checked before use. BinaryPropertyListReader builds a Value tree
// with it; BinaryPropertyListToXml checks a file with it and then walks the same objects to
// write their text, so that both refuse the same files with the same errors.
//
// Objects are parsed through references as often as they are referenced: Values do not share
// subtrees, so a shared object is copied into each place, and a budget bounds how far a file
// may expand that way (PropertyListLimits). Containers on the path from the root may not be
// referred to again (a cycle) and may nest only kMaxDepth deep.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/plist/PropertyList.h"

namespace ovp {

class BinaryPropertyListParser {
public:
    // Build makes the Values; Check walks and refuses exactly as Build does and makes none.
    enum class Mode { Build, Check };

    BinaryPropertyListParser(const uint8_t* data, size_t size, Mode mode = Mode::Build)
        : data_(data), size_(size), mode_(mode) {}

    // The whole file: the trailer, then the tree from the top object.
    Result<Value> run();

    // For walking the objects of a file run() accepted. readTrailer() comes first; each
    // step answers false with error() set for what it refuses.
    bool readTrailer();
    uint64_t topObject() const { return topObject_; }
    uint8_t markerOf(uint64_t object) const { return data_[offsetOf(object)]; }
    // The count of a data, string or container object and where its payload starts.
    bool readCount(uint64_t object, uint64_t& count, uint64_t& payload);
    // The `index`-th reference in the payload at `payload`.
    bool reference(uint64_t object, uint64_t payload, uint64_t index, uint64_t& target);
    unsigned referenceSize() const { return referenceSize_; }
    // A string object (a dictionary key) as UTF-8.
    bool parseString(uint64_t object, std::string& out);
    // Any object at `depth` (containers with all they hold).
    bool parseObject(uint64_t object, size_t depth, Value& out);
    const Error& error() const { return error_; }

private:
    bool fail(std::string description);
    bool failAt(uint64_t object, const std::string& description);
    uint64_t offsetOf(uint64_t object) const;
    bool spend(uint64_t object, uint64_t cost);
    bool readCountAt(uint64_t object, uint64_t offset, uint64_t& count, uint64_t& payload);
    bool fits(uint64_t object, uint64_t payload, uint64_t count, uint64_t unit);
    bool referenceAt(uint64_t object, const uint8_t* at, uint64_t& target);
    bool enter(uint64_t object, size_t depth);
    bool parseArray(uint64_t object, uint64_t offset, size_t depth, Value& out);
    bool parseDictionary(uint64_t object, uint64_t offset, size_t depth, Value& out);
    bool building() const { return mode_ == Mode::Build; }

    const uint8_t* data_;
    size_t size_;
    Mode mode_;
    const uint8_t* offsetTable_ = nullptr;
    unsigned offsetSize_ = 0;
    unsigned referenceSize_ = 0;
    uint64_t objectCount_ = 0;
    uint64_t topObject_ = 0;
    uint64_t offsetTableOffset_ = 0;
    uint64_t budget_ = 0;
    std::array<uint64_t, PropertyListLimits::kMaxDepth> path_{};
    std::string scratch_;  // strings read in Check mode
    Error error_;
};

}  // namespace ovp
