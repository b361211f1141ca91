#include "platform/foundation/plist/BinaryPropertyListWriter.h"

#include <bit>
#include <cstring>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/plist/PropertyListWriteRefusal.h"
#include "platform/foundation/plist/UnicodeText.h"

namespace ovp {

namespace {

// The smallest of 1, 2, 4 and 8 bytes that holds `value`.
unsigned widthFor(uint64_t value) {
    // The result is a power of two, which putUnsignedObject() relies on. There is no 3-byte step,
    // so 65536 takes 4.
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFFull) return 4;
    return 8;
}

// The kind keeps apart scalars with the same bits, such as true and the integer 1. Signed and
// unsigned integers differ too, because putObject() writes them in different forms.
enum ScalarKind : uint8_t { kBoolean, kSigned, kUnsigned, kReal, kDate, kString, kData, kUid };

// What makes two scalars one object: their kind and their value.
struct ScalarKey {
    uint8_t kind;
    uint64_t bits;
    // Borrowed from the tree, for strings and data only; the other kinds leave it empty and use
    // bits.
    std::string_view bytes;
    bool operator==(const ScalarKey&) const = default;
};

uint64_t mix(uint64_t value) {  // splitmix64's finaliser
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

uint64_t hashOf(const ScalarKey& key) {
    // The kind goes into the top byte, so equal bits of different kinds usually hash apart. A
    // collision costs only a comparison, since equality is decided on the whole key.
    uint64_t hash = mix(key.bits ^ (uint64_t{key.kind} << 56));
    if (!key.bytes.empty()) hash ^= std::hash<std::string_view>{}(key.bytes);
    return hash;
}

// Object numbers by scalar, in open addressing: no allocation per object and few cache
// misses, which is most of the writer's time on files of a million objects. Equality is
// decided by the caller's `keyOf(number)`, so the table holds only hashes and numbers.
class ScalarTable {
public:
    // The number of an equal scalar seen before, or `number` after recording it.
    template <typename KeyOf>
    uint64_t findOrInsert(const ScalarKey& key, uint64_t number, const KeyOf& keyOf) {
        // Keeps at least half of the slots empty, so the probe below always meets an empty one and
        // ends. With 64 slots, 32 entries fit and the call after that doubles the table.
        if (2 * (count_ + 1) > slots_.size()) grow();
        auto hash = static_cast<uint32_t>(hashOf(key));
        // The slot count is a power of two, so the mask replaces a division and also wraps the
        // probe round to the first slot.
        size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            // Nothing is ever removed, so an empty slot proves that the key has not been recorded.
            if (slot.numberPlusOne == 0) {
                slot = {hash, static_cast<uint32_t>(number + 1)};
                ++count_;
                return number;
            }
            // The cheap hash test spares most calls of keyOf(). A recorded number must already be
            // one that keyOf() can resolve, so the caller has to store its object before the next
            // call.
            if (slot.hash == hash && keyOf(slot.numberPlusOne - 1) == key) return slot.numberPlusOne - 1;
        }
    }

private:
    struct Slot {
        uint32_t hash = 0;           // the low half of the hash: the home slot, and a quick check
        uint32_t numberPlusOne = 0;  // 0 marks an empty slot
    };

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
        size_t mask = slots_.size() - 1;
        // Entries are placed by their stored hash alone. They are known to be distinct, so no keys
        // are compared.
        for (const Slot& slot : old) {
            if (slot.numberPlusOne == 0) continue;
            size_t i = slot.hash & mask;
            while (slots_[i].numberPlusOne != 0) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

// The file goes to the sink in chunks of about this size as it is made, so that a large
// list is never held twice (and the buffer never grows by doubling past the file's size).
constexpr size_t kChunkSize = size_t{1} << 20;

class Writer : private PropertyListWriteRefusal {
public:
    explicit Writer(const BinaryPropertyListWriter::Sink& sink)
        : PropertyListWriteRefusal("binary property list"), sink_(sink) {}

    Status run(const Value& root) {
        uint64_t references = 0;
        if (!countReferences(root, 0, references)) return error();
        references_.reserve(references);
        uint64_t rootNumber;
        if (!flatten(root, 0, rootNumber)) return error();
        // The tables that find shared scalars are done with before the file is made.
        unique_ = ScalarTable();
        if (!emit()) return error();
        return success();
    }

private:
    // One object of the file: a Value, or the text of a dictionary key.
    // Sixteen bytes: a file of a million objects has a million of these beside the tree.
    struct FlatObject {
        const void* item;         // the Value, or the key's std::string
        uint32_t firstReference;  // where a container's references start in references_
        bool isKey;
        const Value* value() const { return isKey ? nullptr : static_cast<const Value*>(item); }
        const std::string* key() const { return isKey ? static_cast<const std::string*>(item) : nullptr; }
    };

    static ScalarKey keyOf(const FlatObject& object) {
        if (object.isKey) return {kString, 0, *object.key()};
        const Value& value = *object.value();
        switch (value.type()) {
            case Value::Type::Boolean: return {kBoolean, value.boolean() ? 1u : 0u, {}};
            case Value::Type::Integer:
                return {value.isUnsignedInteger() ? kUnsigned : kSigned, value.unsignedInteger(), {}};
            case Value::Type::Real: return {kReal, std::bit_cast<uint64_t>(value.real()), {}};
            case Value::Type::Date: return {kDate, std::bit_cast<uint64_t>(value.date().secondsSinceReferenceDate), {}};
            case Value::Type::Uid: return {kUid, value.uid().value, {}};
            case Value::Type::String: return {kString, 0, *value.asString()};
            case Value::Type::Data: {
                const Bytes& data = *value.asData();
                return {kData, 0, std::string_view(reinterpret_cast<const char*>(data.data()), data.size())};
            }
            default: return {0xFF, 0, {}};  // containers are never uniqued
        }
    }

    // Object numbers and references are kept in 32 bits (a tree that needs more would
    // not fit in memory).
    static constexpr uint64_t kMaxObjects = 0xFFFFFFF0ull;

    // Every reference the file will hold (keys and values of dictionaries, elements of arrays),
    // so that references_ is made once at its size. Stops at the depth flatten() refuses.
    bool countReferences(const Value& value, size_t depth, uint64_t& count) {
        if (depth >= PropertyListLimits::kMaxDepth) return true;
        if (const Array* array = value.asArray()) {
            count += array->size();
            for (const Value& element : *array)
                if (!countReferences(element, depth + 1, count)) return false;
        } else if (const Dictionary* dictionary = value.asDictionary()) {
            count += 2 * dictionary->size();
            for (const auto& entry : *dictionary)
                if (!countReferences(entry.second, depth + 1, count)) return false;
        }
        // References are kept in 32 bits, as object numbers are.
        if (count > kMaxObjects) return fail("too many objects");
        return true;
    }

    // Gives the object number of an equal scalar written before, or numbers a new one.
    bool unique(const Value* value, const std::string* text, uint64_t& number) {
        if (objects_.size() >= kMaxObjects) return fail("too many objects");
        FlatObject candidate = value ? FlatObject{value, 0, false} : FlatObject{text, 0, true};
        ScalarKey key = keyOf(candidate);
        uint64_t next = objects_.size();
        number = unique_.findOrInsert(key, next, [this](uint64_t n) { return keyOf(objects_[n]); });
        if (number != next) return true;
        if (key.kind == kString && !UnicodeText::isAscii(key.bytes) && !UnicodeText::isValidUtf8(key.bytes)) {
            // Not kept: the table's entry for it is never consulted again, as writing stops.
            return fail("string is not valid UTF-8");
        }
        objects_.push_back(candidate);
        return true;
    }

    bool flatten(const Value& value, size_t depth, uint64_t& number) {
        switch (value.type()) {
            case Value::Type::Uid:
                if (value.uid().value > 0xFFFFFFFFull)
                    return fail("UID " + std::to_string(value.uid().value) + " is above 2^32-1");
                return unique(&value, nullptr, number);
            case Value::Type::Boolean:
            case Value::Type::Integer:
            case Value::Type::Real:
            case Value::Type::Date:
            case Value::Type::String:
            case Value::Type::Data: return unique(&value, nullptr, number);
            case Value::Type::Array: {
                if (depth >= PropertyListLimits::kMaxDepth) return tooDeep();
                if (objects_.size() >= kMaxObjects) return fail("too many objects");
                const Array& array = *value.asArray();
                number = objects_.size();
                auto first = static_cast<uint32_t>(references_.size());
                objects_.push_back({&value, first, false});
                references_.resize(first + array.size());
                for (size_t i = 0; i < array.size(); ++i) {
                    uint64_t element;
                    if (!flatten(array[i], depth + 1, element)) return false;
                    references_[first + i] = static_cast<uint32_t>(element);
                }
                return true;
            }
            case Value::Type::Dictionary: {
                if (depth >= PropertyListLimits::kMaxDepth) return tooDeep();
                if (objects_.size() >= kMaxObjects) return fail("too many objects");
                const Dictionary& dictionary = *value.asDictionary();
                size_t count = dictionary.size();
                number = objects_.size();
                auto first = static_cast<uint32_t>(references_.size());
                objects_.push_back({&value, first, false});
                references_.resize(first + 2 * count);
                // All keys first, then all values, as Apple's writer orders them.
                for (size_t i = 0; i < count; ++i) {
                    uint64_t key;
                    if (!unique(nullptr, &dictionary.entryAt(i).first, key)) return false;
                    references_[first + i] = static_cast<uint32_t>(key);
                }
                for (size_t i = 0; i < count; ++i) {
                    uint64_t element;
                    if (!flatten(dictionary.entryAt(i).second, depth + 1, element)) return false;
                    references_[first + count + i] = static_cast<uint32_t>(element);
                }
                return true;
            }
            case Value::Type::Null:
            case Value::Type::Object: break;
        }
        return failKind(value.type());
    }

    void put(uint64_t value, unsigned width) {
        // Most significant byte first; the width must not exceed 8, or the shift would be
        // undefined.
        for (unsigned i = width; i-- > 0;) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    // A non-negative integer in the smallest of the 1, 2, 4 and 8-byte forms.
    void putUnsignedObject(uint64_t value) {
        unsigned width = widthFor(value);
        // The marker's low half is the width's base-2 logarithm: 4 bytes give 0x12.
        out_.push_back(static_cast<uint8_t>(0x10 | std::countr_zero(width)));
        put(value, width);
    }

    void putMarker(uint8_t kind, uint64_t count) {
        // A count of 15 already needs the long form, because a low half of 15 announces a separate
        // integer. Data of 20 bytes starts with 4F 10 14.
        if (count < 15) {
            out_.push_back(static_cast<uint8_t>(kind | count));
        } else {
            out_.push_back(static_cast<uint8_t>(kind | 0x0F));
            putUnsignedObject(count);
        }
    }

    void putBytes(const void* bytes, size_t size) {
        const auto* begin = static_cast<const uint8_t*>(bytes);
        if (size > kChunkSize / 2) {  // a large payload goes out as it is, not through the buffer
            flush();
            send(begin, size);
            return;
        }
        out_.insert(out_.end(), begin, begin + size);
    }

    void send(const uint8_t* bytes, size_t size) {
        if (failed_) return;
        if (!sink_(std::span<const uint8_t>(bytes, size))) {
            failed_ = true;
            fail("cannot write");
            return;
        }
        sent_ += size;
    }

    // Hands the buffer to the sink; after a refusal the rest is dropped.
    void flush() {
        send(out_.data(), out_.size());
        out_.clear();
    }

    uint64_t position() const { return sent_ + out_.size(); }

    void putString(const std::string& text) {
        if (UnicodeText::isAscii(text)) {
            putMarker(0x50, text.size());
            putBytes(text.data(), text.size());
            return;
        }
        // unique() has already refused invalid UTF-8. The count written is of UTF-16 units, so a
        // character above U+FFFF counts as two.
        std::u16string units = UnicodeText::toUtf16(text);
        putMarker(0x60, units.size());
        for (char16_t unit : units) put(unit, 2);
    }

    void putReferences(const FlatObject& object, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            put(references_[object.firstReference + i], referenceSize_);
            if (out_.size() >= kChunkSize) flush();
        }
    }

    void putObject(const FlatObject& object) {
        if (object.isKey) return putString(*object.key());
        const Value& value = *object.value();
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

    bool emit() {
        uint64_t count = objects_.size();
        referenceSize_ = widthFor(count);
        out_.reserve(kChunkSize + 64);
        putBytes("bplist00", 8);
        std::vector<uint64_t> offsets;
        offsets.reserve(count);
        for (const FlatObject& object : objects_) {
            offsets.push_back(position());
            putObject(object);
            if (out_.size() >= kChunkSize) flush();
        }
        uint64_t tableOffset = position();
        unsigned offsetSize = widthFor(tableOffset);
        for (uint64_t offset : offsets) {
            put(offset, offsetSize);
            if (out_.size() >= kChunkSize) flush();
        }
        put(0, 5);  // unused
        put(0, 1);  // sort version
        put(offsetSize, 1);
        put(referenceSize_, 1);
        put(count, 8);
        put(0, 8);  // the root is object 0
        put(tableOffset, 8);
        flush();
        return !failed_;
    }

    // In blocks rather than one vector: growing by doubling would hold the old and the new
    // array at once, half again the objects' size at the peak.
    std::deque<FlatObject> objects_;
    std::vector<uint32_t> references_;  // reserved exactly before flattening
    ScalarTable unique_;
    unsigned referenceSize_ = 1;
    const BinaryPropertyListWriter::Sink& sink_;
    Bytes out_;           // what is made and not yet sent
    uint64_t sent_ = 0;   // bytes the sink has taken
    bool failed_ = false;
};

}  // namespace

Result<Bytes> BinaryPropertyListWriter::write(const Value& value) {
    Bytes out;
    Sink sink = [&out](std::span<const uint8_t> chunk) {
        out.insert(out.end(), chunk.begin(), chunk.end());
        return true;
    };
    auto written = write(value, sink);
    if (!written) return written.error();
    return out;
}

Status BinaryPropertyListWriter::write(const Value& value, const Sink& sink) { return Writer(sink).run(value); }

}  // namespace ovp
