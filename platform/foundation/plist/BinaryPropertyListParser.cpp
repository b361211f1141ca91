/*
 * Decodes a binary property list from its end backwards: readTrailer() checks the trailer and each
 * entry of the offset table, and from then on any object number below objectCount_ leads to a
 * marker byte inside the object area. parseObject() dispatches on that marker and recurses through
 * parseArray() and parseDictionary(), which resolve references back into object numbers. Nothing
 * is cached, so an object referenced twice is parsed and charged to budget_ twice. A step that
 * refuses sets error_ and returns false, and its callers stop at once, so the first fault is the
 * one reported.
 */
#include "platform/foundation/plist/BinaryPropertyListParser.h"

#include <bit>
#include <string>

#include "platform/foundation/plist/BinaryPropertyListReader.h"
#include "platform/foundation/plist/UnicodeText.h"

namespace ovp {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kTrailerSize = 32;

// The width may be 8 at most; with more, the leading bytes would be shifted out of the result.
uint64_t readBigEndian(const uint8_t* bytes, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | bytes[i];
    return value;
}

double readDouble(const uint8_t* bytes) { return std::bit_cast<double>(readBigEndian(bytes, 8)); }

float readFloat(const uint8_t* bytes) {
    return std::bit_cast<float>(static_cast<uint32_t>(readBigEndian(bytes, 4)));
}

std::string hex(uint8_t byte) {
    const char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0x0F]};
}

}  // namespace

// In Check mode nothing assigns the root, so an accepted file yields a default Value and only
// success or failure matters.
Result<Value> BinaryPropertyListParser::run() {
    if (!readTrailer()) return error_;
    Value root;
    if (!parseObject(topObject_, 0, root)) return error_;
    return root;
}

// The constant false lets a caller record the error and leave in one statement.
bool BinaryPropertyListParser::fail(std::string description) {
    error_ = Error(kCocoaErrorDomain, kPropertyListReadCorruptError, "binary property list: " + std::move(description));
    return false;
}

bool BinaryPropertyListParser::failAt(uint64_t object, const std::string& description) {
    return fail("object " + std::to_string(object) + ": " + description);
}

// Fills the fields the object methods read, so it must succeed before any of them is called.
bool BinaryPropertyListParser::readTrailer() {
    if (size_ > PropertyListLimits::kMaxInputSize) return fail("file is larger than the size limit");
    // The minimum is 41 bytes: header, one byte of object and trailer. The subtractions of
    // kTrailerSize from size_ below rely on it.
    if (size_ < kHeaderSize + 1 + kTrailerSize) return fail("file of " + std::to_string(size_) + " bytes is too short");
    if (!BinaryPropertyListReader::hasHeader(data_, size_)) return fail("no bplist0 header");
    const uint8_t* trailer = data_ + size_ - kTrailerSize;
    offsetSize_ = trailer[6];
    referenceSize_ = trailer[7];
    objectCount_ = readBigEndian(trailer + 8, 8);
    topObject_ = readBigEndian(trailer + 16, 8);
    offsetTableOffset_ = readBigEndian(trailer + 24, 8);

    if (offsetSize_ < 1 || offsetSize_ > 8) return fail("offset size " + std::to_string(offsetSize_) + " is not 1-8");
    if (referenceSize_ < 1 || referenceSize_ > 8)
        return fail("object reference size " + std::to_string(referenceSize_) + " is not 1-8");
    if (objectCount_ < 1) return fail("no objects");
    if (topObject_ >= objectCount_) return fail("top object " + std::to_string(topObject_) + " is out of range");
    // The lower bound leaves at least one object byte between the header and the table.
    if (offsetTableOffset_ < kHeaderSize + 1 || offsetTableOffset_ >= size_ - kTrailerSize)
        return fail("offset table position " + std::to_string(offsetTableOffset_) + " is out of range");
    // The table must fill the space between its start and the trailer exactly.
    uint64_t tableSpace = size_ - kTrailerSize - offsetTableOffset_;
    // The division comes first so that the product cannot overflow. With a 3-byte table space and
    // 1-byte offsets, just 3 objects are accepted.
    if (objectCount_ > tableSpace / offsetSize_ || objectCount_ * offsetSize_ != tableSpace)
        return fail("offset table of " + std::to_string(objectCount_) + " entries does not fit the file");
    // One-byte references allow at most 255 objects. A size of 8 is left out because shifting a
    // 64-bit value by 64 bits is undefined.
    if (referenceSize_ < 8 && objectCount_ >= (uint64_t{1} << (8 * referenceSize_)))
        return fail("object references are too narrow for the object count");
    if (offsetSize_ < 8 && offsetTableOffset_ >= (uint64_t{1} << (8 * offsetSize_)))
        return fail("offsets are too narrow to reach the offset table");
    offsetTable_ = data_ + offsetTableOffset_;
    // Checking each offset once here is what lets later code read data_[offset] for an object's
    // marker without a test of its own.
    for (uint64_t i = 0; i < objectCount_; ++i) {
        uint64_t offset = readBigEndian(offsetTable_ + i * offsetSize_, offsetSize_);
        if (offset < kHeaderSize || offset >= offsetTableOffset_)
            return failAt(i, "offset " + std::to_string(offset) + " is out of range");
    }
    // Shared references may expand the tree; allow a multiple of the file.
    // Costs approximate the bytes a Value tree takes in memory.
    budget_ = uint64_t{PropertyListLimits::kExpansionAllowance} + uint64_t{PropertyListLimits::kExpansionFactor} * size_;
    return true;
}

// The object number must be below objectCount_, which referenceAt() ensures for references and
// readTrailer() for the top object.
uint64_t BinaryPropertyListParser::offsetOf(uint64_t object) const {
    return readBigEndian(offsetTable_ + object * offsetSize_, offsetSize_);
}

// Charged before the memory is taken. Comparing before subtracting keeps the unsigned budget from
// wrapping round to a huge value.
bool BinaryPropertyListParser::spend(uint64_t object, uint64_t cost) {
    if (cost > budget_) {
        return failAt(object, "shared references expand the file beyond its memory limit (16 MiB and 16 times "
                              "the file's size)");
    }
    budget_ -= cost;
    return true;
}

bool BinaryPropertyListParser::readCount(uint64_t object, uint64_t& count, uint64_t& payload) {
    return readCountAt(object, offsetOf(object), count, payload);
}

// A low nibble below 15 is the count itself; 15 means an integer object follows with the count.
// For example, 5F 10 14 gives count 20 with the payload 3 bytes after the marker, while 53 gives
// count 3 with the payload 1 byte after it. Whether the payload fits is left to fits().
bool BinaryPropertyListParser::readCountAt(uint64_t object, uint64_t offset, uint64_t& count, uint64_t& payload) {
    uint8_t nibble = data_[offset] & 0x0F;
    if (nibble != 0x0F) {
        count = nibble;
        payload = offset + 1;
        return true;
    }
    uint64_t position = offset + 1;
    if (position >= offsetTableOffset_) return failAt(object, "count runs into the offset table");
    uint8_t marker = data_[position];
    if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3) return failAt(object, "count is not an integer of 1-8 bytes");
    size_t width = size_t{1} << (marker & 0x0F);
    // position is below the table's start here, so the subtraction cannot wrap, and payload ends
    // up at the table's start at the furthest.
    if (width > offsetTableOffset_ - position - 1) return failAt(object, "count runs into the offset table");
    count = readBigEndian(data_ + position + 1, width);
    if (width == 8 && (count >> 63)) return failAt(object, "count is negative");
    payload = position + 1 + width;
    return true;
}

// Room for `count` units of `unit` bytes from `payload` up to the offset table.
bool BinaryPropertyListParser::fits(uint64_t object, uint64_t payload, uint64_t count, uint64_t unit) {
    uint64_t room = offsetTableOffset_ - payload;
    // Dividing the room instead of multiplying the count keeps a huge count from overflowing past
    // the check. With 9 bytes of room and 2-byte units, 4 units pass and 5 fail.
    if (payload > offsetTableOffset_ || count > room / unit)
        return failAt(object, "count " + std::to_string(count) + " runs past the object table");
    return true;
}

// The read itself is not bounds-checked: index must be below a count that fits() has accepted for
// this payload.
bool BinaryPropertyListParser::reference(uint64_t object, uint64_t payload, uint64_t index, uint64_t& target) {
    return referenceAt(object, data_ + payload + index * referenceSize_, target);
}

bool BinaryPropertyListParser::referenceAt(uint64_t object, const uint8_t* at, uint64_t& target) {
    target = readBigEndian(at, referenceSize_);
    if (target >= objectCount_) return failAt(object, "reference " + std::to_string(target) + " is out of range");
    return true;
}

// Serves both string values and dictionary keys. A key goes through here without parseObject(), so
// the kind is tested here too.
bool BinaryPropertyListParser::parseString(uint64_t object, std::string& out) {
    uint64_t offset = offsetOf(object);
    uint8_t kind = data_[offset] >> 4;
    uint64_t count, payload;
    if (!readCountAt(object, offset, count, payload)) return false;
    if (kind == 0x5) {
        if (!fits(object, payload, count, 1) || !spend(object, 32 + count)) return false;
        // A string for the tree is made at its size (assigning would leave up to twice the
        // room, kept by the Value); Check mode reuses its buffer.
        const char* text = reinterpret_cast<const char*>(data_ + payload);
        if (building()) out = std::string(text, count);
        else out.assign(text, count);
        if (!UnicodeText::isAscii(out)) return failAt(object, "ASCII string holds a byte above 0x7F");
        return true;
    }
    if (kind == 0x6) {
        // A UTF-16 unit takes at most 3 bytes of UTF-8 (a surrogate pair takes 4 for its two
        // units), so 3 * count covers the converted text.
        if (!fits(object, payload, count, 2) || !spend(object, 32 + 3 * count)) return false;
        out.clear();
        if (!UnicodeText::appendUtf16(data_ + payload, count, true, out))
            return failAt(object, "UTF-16 string holds an unpaired surrogate");
        if (building()) out.shrink_to_fit();
        return true;
    }
    return failAt(object, "dictionary key is not a string");
}

bool BinaryPropertyListParser::parseObject(uint64_t object, size_t depth, Value& out) {
    uint64_t offset = offsetOf(object);
    uint8_t marker = data_[offset];
    uint64_t end = offsetTableOffset_;
    // offset is always below end, so the subtraction cannot wrap; the 1 is the marker byte.
    auto payloadFits = [&](uint64_t width) {
        if (width > end - offset - 1) return failAt(object, "runs into the offset table");
        return true;
    };
    const bool build = building();
    switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09) {
                if (!spend(object, 32)) return false;
                if (build) out = Value(marker == 0x09);
                return true;
            }
            if (marker == 0x00) return failAt(object, "null is not a property-list value");
            return failAt(object, "unknown marker 0x" + hex(marker));
        case 0x1: {
            uint8_t power = marker & 0x0F;
            if (power > 4) return failAt(object, "integer wider than 16 bytes");
            size_t width = size_t{1} << power;
            if (!payloadFits(width) || !spend(object, 32)) return false;
            // Check mode leaves only after the size and budget tests, so both modes refuse the
            // same objects.
            if (!build) return true;
            const uint8_t* bytes = data_ + offset + 1;
            if (width == 16) {
                // As on a device: the low 8 bytes, unsigned; the high half is ignored.
                out = Value(readBigEndian(bytes + 8, 8));
            } else if (width == 8) {
                // Only the 8-byte form is signed: eight FF bytes give -1, while a single FF byte
                // gives 255.
                out = Value(static_cast<int64_t>(readBigEndian(bytes, 8)));
            } else {
                out = Value(readBigEndian(bytes, width));  // 1-4 bytes are unsigned
            }
            return true;
        }
        case 0x2:
            if (marker == 0x22) {
                if (!payloadFits(4) || !spend(object, 32)) return false;
                if (build) out = Value(readFloat(data_ + offset + 1));
                return true;
            }
            if (marker == 0x23) {
                if (!payloadFits(8) || !spend(object, 32)) return false;
                if (build) out = Value(readDouble(data_ + offset + 1));
                return true;
            }
            return failAt(object, "real of unknown size (marker 0x" + hex(marker) + ")");
        case 0x3:
            if (marker != 0x33) return failAt(object, "unknown marker 0x" + hex(marker));
            if (!payloadFits(8) || !spend(object, 32)) return false;
            if (build) out = Value(Date{readDouble(data_ + offset + 1)});
            return true;
        case 0x4: {
            uint64_t count, payload;
            if (!readCountAt(object, offset, count, payload) || !fits(object, payload, count, 1) ||
                !spend(object, 32 + count))
                return false;
            if (build) out = Value(Bytes(data_ + payload, data_ + payload + count));
            return true;
        }
        case 0x5:
        case 0x6: {
            if (!build) return parseString(object, scratch_);
            std::string text;
            if (!parseString(object, text)) return false;
            out = Value(std::move(text));
            return true;
        }
        case 0x8: {
            // The low nibble holds the width less one, so 0x80 has 1 byte and 0x8F has 16. Of a
            // wider value only the low 8 bytes are read.
            size_t width = (marker & 0x0F) + size_t{1};
            if (!payloadFits(width) || !spend(object, 32)) return false;
            const uint8_t* bytes = data_ + offset + 1;
            uint64_t value = width > 8 ? readBigEndian(bytes + width - 8, 8) : readBigEndian(bytes, width);
            if (value > 0xFFFFFFFFull) return failAt(object, "UID " + std::to_string(value) + " is above 2^32-1");
            if (build) out = Value(Uid{value});
            return true;
        }
        case 0xA: return parseArray(object, offset, depth, out);
        case 0xC: return failAt(object, "sets are not property-list values");
        case 0xD: return parseDictionary(object, offset, depth, out);
        default: return failAt(object, "unknown marker 0x" + hex(marker));
    }
}

// Containers on the path from the root: a reference back to one is a cycle.
bool BinaryPropertyListParser::enter(uint64_t object, size_t depth) {
    // This limit also keeps the index into path_ within the array.
    if (depth >= PropertyListLimits::kMaxDepth)
        return failAt(object, "containers nested deeper than " + std::to_string(PropertyListLimits::kMaxDepth));
    // Only the first depth entries are live; later ones are left over from finished siblings. Two
    // siblings may therefore share an object, but if array 0 holds array 1 and that refers to 0,
    // the path {0, 1} reveals the cycle.
    for (size_t i = 0; i < depth; ++i)
        if (path_[i] == object) return failAt(object, "reference cycle");
    path_[depth] = object;
    return true;
}

// The order of the checks matters: fits() bounds count so that the cost cannot overflow, and
// spend() bounds it before reserve() allocates.
bool BinaryPropertyListParser::parseArray(uint64_t object, uint64_t offset, size_t depth, Value& out) {
    uint64_t count, payload;
    if (!enter(object, depth) || !readCountAt(object, offset, count, payload) ||
        !fits(object, payload, count, referenceSize_) || !spend(object, 32 + 8 * count))
        return false;
    const bool build = building();
    Array array;
    if (build) array.reserve(count);
    Value element;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t target;
        if (!reference(object, payload, i, target)) return false;
        if (!parseObject(target, depth + 1, element)) return false;
        if (build) array.push_back(std::move(element));
    }
    if (build) out = Value(std::move(array));
    return true;
}

bool BinaryPropertyListParser::parseDictionary(uint64_t object, uint64_t offset, size_t depth, Value& out) {
    uint64_t count, payload;
    if (!enter(object, depth) || !readCountAt(object, offset, count, payload) ||
        !fits(object, payload, count, 2 * uint64_t{referenceSize_}) || !spend(object, 32 + 128 * count))
        return false;
    const bool build = building();
    Dictionary dictionary;
    if (build) dictionary.reserve(count);
    // All key references come first, then all value references. With 2 entries and 1-byte
    // references, the keys lie at payload + 0 and + 1, the values at + 2 and + 3.
    const uint64_t values = payload + count * referenceSize_;
    std::string key;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t keyObject, valueObject;
        if (!reference(object, payload, i, keyObject) || !reference(object, values, i, valueObject)) return false;
        // Keys are leaves, so they need no entry in path_ and no depth.
        if (!parseString(keyObject, key)) return false;
        Value value;
        if (!parseObject(valueObject, depth + 1, value)) return false;
        if (build) dictionary.set(std::move(key), std::move(value));  // a repeated key: the last wins
    }
    if (build) out = Value(std::move(dictionary));
    return true;
}

}  // namespace ovp
