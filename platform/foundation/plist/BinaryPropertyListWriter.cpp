#include "platform/foundation/plist/BinaryPropertyListWriter.h"

#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/plist/UnicodeText.h"

namespace ovp {

namespace {

Error invalid(std::string description) {
    return Error(kCocoaErrorDomain, kPropertyListWriteInvalidError, "binary property list: " + std::move(description));
}

// The smallest of 1, 2, 4 and 8 bytes that holds `value`.
unsigned widthFor(uint64_t value) {
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFFull) return 4;
    return 8;
}

// What makes two scalars one object: their kind and their value.
struct ScalarKey {
    uint8_t kind;
    uint64_t bits;
    std::string_view bytes;
    bool operator==(const ScalarKey&) const = default;
};

struct ScalarKeyHash {
    size_t operator()(const ScalarKey& key) const {
        size_t hash = std::hash<std::string_view>{}(key.bytes);
        return hash ^ (std::hash<uint64_t>{}(key.bits ^ (uint64_t{key.kind} << 56)) + 0x9E3779B97F4A7C15ull +
                       (hash << 6) + (hash >> 2));
    }
};

enum ScalarKind : uint8_t { kBoolean, kSigned, kUnsigned, kReal, kDate, kString, kData, kUid };

class Writer {
public:
    Result<Bytes> run(const Value& root) {
        uint64_t rootNumber;
        if (!flatten(root, 0, rootNumber)) return error_;
        emit();
        return std::move(out_);
    }

private:
    // One object of the file: a Value, or the text of a dictionary key.
    struct FlatObject {
        const Value* value;
        const std::string* key;
        uint64_t firstReference;  // where a container's references start in references_
    };

    bool fail(std::string description) {
        error_ = invalid(std::move(description));
        return false;
    }

    // Gives the object number of an equal scalar written before, or numbers a new one.
    bool unique(ScalarKey key, const Value* value, const std::string* text, uint64_t& number) {
        auto [position, inserted] = unique_.try_emplace(key, objects_.size());
        number = position->second;
        if (inserted) objects_.push_back({value, text, 0});
        return true;
    }

    bool addString(const std::string& text, const Value* value, uint64_t& number) {
        auto found = unique_.find(ScalarKey{kString, 0, text});
        if (found != unique_.end()) {
            number = found->second;
            return true;
        }
        if (!UnicodeText::isAscii(text) && !UnicodeText::isValidUtf8(text)) return fail("string is not valid UTF-8");
        return unique(ScalarKey{kString, 0, text}, value, &text, number);
    }

    bool flatten(const Value& value, size_t depth, uint64_t& number) {
        switch (value.type()) {
            case Value::Type::Boolean: return unique({kBoolean, value.boolean() ? 1u : 0u, {}}, &value, nullptr, number);
            case Value::Type::Integer:
                return unique({value.isUnsignedInteger() ? kUnsigned : kSigned, value.unsignedInteger(), {}}, &value,
                              nullptr, number);
            case Value::Type::Real:
                return unique({kReal, std::bit_cast<uint64_t>(value.real()), {}}, &value, nullptr, number);
            case Value::Type::Date:
                return unique({kDate, std::bit_cast<uint64_t>(value.date().secondsSinceReferenceDate), {}}, &value,
                              nullptr, number);
            case Value::Type::Uid:
                if (value.uid().value > 0xFFFFFFFFull)
                    return fail("UID " + std::to_string(value.uid().value) + " is above 2^32-1");
                return unique({kUid, value.uid().value, {}}, &value, nullptr, number);
            case Value::Type::String: return addString(*value.asString(), &value, number);
            case Value::Type::Data: {
                const Bytes& data = *value.asData();
                std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
                return unique({kData, 0, bytes}, &value, nullptr, number);
            }
            case Value::Type::Array: {
                if (depth >= PropertyListLimits::kMaxDepth) return tooDeep();
                const Array& array = *value.asArray();
                number = objects_.size();
                uint64_t first = references_.size();
                objects_.push_back({&value, nullptr, first});
                references_.resize(first + array.size());
                for (size_t i = 0; i < array.size(); ++i) {
                    uint64_t element;
                    if (!flatten(array[i], depth + 1, element)) return false;
                    references_[first + i] = element;
                }
                return true;
            }
            case Value::Type::Dictionary: {
                if (depth >= PropertyListLimits::kMaxDepth) return tooDeep();
                const Dictionary& dictionary = *value.asDictionary();
                size_t count = dictionary.size();
                number = objects_.size();
                uint64_t first = references_.size();
                objects_.push_back({&value, nullptr, first});
                references_.resize(first + 2 * count);
                // All keys first, then all values, as Apple's writer orders them.
                for (size_t i = 0; i < count; ++i) {
                    uint64_t key;
                    if (!addString(dictionary.entryAt(i).first, nullptr, key)) return false;
                    references_[first + i] = key;
                }
                for (size_t i = 0; i < count; ++i) {
                    uint64_t element;
                    if (!flatten(dictionary.entryAt(i).second, depth + 1, element)) return false;
                    references_[first + count + i] = element;
                }
                return true;
            }
            case Value::Type::Null: return fail("null is not a property-list value");
            case Value::Type::Object: return fail("an object is not a property-list value");
        }
        return fail("unknown value");
    }

    bool tooDeep() {
        return fail("containers nested deeper than " + std::to_string(PropertyListLimits::kMaxDepth));
    }

    void put(uint64_t value, unsigned width) {
        for (unsigned i = width; i-- > 0;) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    // A non-negative integer in the smallest of the 1, 2, 4 and 8-byte forms.
    void putUnsignedObject(uint64_t value) {
        unsigned width = widthFor(value);
        out_.push_back(static_cast<uint8_t>(0x10 | std::countr_zero(width)));
        put(value, width);
    }

    void putMarker(uint8_t kind, uint64_t count) {
        if (count < 15) {
            out_.push_back(static_cast<uint8_t>(kind | count));
        } else {
            out_.push_back(static_cast<uint8_t>(kind | 0x0F));
            putUnsignedObject(count);
        }
    }

    void putBytes(const void* bytes, size_t size) {
        const auto* begin = static_cast<const uint8_t*>(bytes);
        out_.insert(out_.end(), begin, begin + size);
    }

    void putString(const std::string& text) {
        if (UnicodeText::isAscii(text)) {
            putMarker(0x50, text.size());
            putBytes(text.data(), text.size());
            return;
        }
        std::u16string units = UnicodeText::toUtf16(text);
        putMarker(0x60, units.size());
        for (char16_t unit : units) put(unit, 2);
    }

    void putReferences(const FlatObject& object, size_t count) {
        for (size_t i = 0; i < count; ++i) put(references_[object.firstReference + i], referenceSize_);
    }

    void putObject(const FlatObject& object) {
        if (!object.value) return putString(*object.key);
        const Value& value = *object.value;
        switch (value.type()) {
            case Value::Type::Boolean: out_.push_back(value.boolean() ? 0x09 : 0x08); break;
            case Value::Type::Integer:
                if (value.isUnsignedInteger()) {
                    out_.push_back(0x14);  // 16 bytes, the high half zero
                    put(0, 8);
                    put(value.unsignedInteger(), 8);
                } else if (value.integer() < 0) {
                    out_.push_back(0x13);
                    put(value.unsignedInteger(), 8);
                } else {
                    putUnsignedObject(value.unsignedInteger());
                }
                break;
            case Value::Type::Real:
                out_.push_back(0x23);
                put(std::bit_cast<uint64_t>(value.real()), 8);
                break;
            case Value::Type::Date:
                out_.push_back(0x33);
                put(std::bit_cast<uint64_t>(value.date().secondsSinceReferenceDate), 8);
                break;
            case Value::Type::Uid: {
                unsigned width = widthFor(value.uid().value);
                out_.push_back(static_cast<uint8_t>(0x80 | (width - 1)));
                put(value.uid().value, width);
                break;
            }
            case Value::Type::String: putString(*value.asString()); break;
            case Value::Type::Data:
                putMarker(0x40, value.asData()->size());
                putBytes(value.asData()->data(), value.asData()->size());
                break;
            case Value::Type::Array:
                putMarker(0xA0, value.asArray()->size());
                putReferences(object, value.asArray()->size());
                break;
            case Value::Type::Dictionary:
                putMarker(0xD0, value.asDictionary()->size());
                putReferences(object, 2 * value.asDictionary()->size());
                break;
            default: break;  // refused by flatten()
        }
    }

    void emit() {
        uint64_t count = objects_.size();
        referenceSize_ = widthFor(count);
        out_.reserve(64 + references_.size() * referenceSize_ + count * 12);
        putBytes("bplist00", 8);
        std::vector<uint64_t> offsets;
        offsets.reserve(count);
        for (const FlatObject& object : objects_) {
            offsets.push_back(out_.size());
            putObject(object);
        }
        uint64_t tableOffset = out_.size();
        unsigned offsetSize = widthFor(tableOffset);
        for (uint64_t offset : offsets) put(offset, offsetSize);
        put(0, 5);  // unused
        put(0, 1);  // sort version
        put(offsetSize, 1);
        put(referenceSize_, 1);
        put(count, 8);
        put(0, 8);  // the root is object 0
        put(tableOffset, 8);
    }

    std::vector<FlatObject> objects_;
    std::vector<uint64_t> references_;
    std::unordered_map<ScalarKey, uint64_t, ScalarKeyHash> unique_;
    unsigned referenceSize_ = 1;
    Bytes out_;
    Error error_;
};

}  // namespace

Result<Bytes> BinaryPropertyListWriter::write(const Value& value) { return Writer().run(value); }

}  // namespace ovp
