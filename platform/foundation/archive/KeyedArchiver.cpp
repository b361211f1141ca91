// The keyed archiver (see KeyedArchiver.h). Foundation's archiver gives every object a UID
// as it meets it: a dictionary's record first, then all its keys, then its values depth
// first; a class description joins $objects when the first object of that class has
// finished encoding. Our Values have no identity, so nothing is shared but the class
// descriptions, just as equal but distinct objects stay apart in Foundation's archives.
#include "platform/foundation/archive/KeyedArchiver.h"

#include <map>
#include <string>
#include <utility>

#include "platform/foundation/plist/PropertyList.h"

namespace ovp {
namespace {

// Failures raised here share one domain and code; only the description tells them apart.
Error invalid(std::string description) {
    return Error(kCocoaErrorDomain, kCoderInvalidValueError, "keyed archive: " + std::move(description));
}

// Flattens a tree of values into one array, where a UID is simply an index into objects_.
// Containers refer to their contents by UID instead of holding them. Slots are only ever appended,
// so a UID stays valid while encoding goes on. Use an instance for one root: encode() first, then
// finish().
class Archiver {
public:
    // Slot 0 is taken from the start, so the first encoded value gets UID 1.
    Archiver() { objects_.emplace_back("$null"); }

    Result<Uid> encode(const Value& value, size_t depth) {
        // The root is at depth 0 and each container adds one. Checking before descending bounds
        // the recursion.
        if (depth > KeyedArchiver::kMaxDepth) return invalid("values are nested too deeply");
        switch (value.type()) {
            case Value::Type::String:
            case Value::Type::Data:
            case Value::Type::Boolean:
            case Value::Type::Integer:
            case Value::Type::Real: return inlineValue(value);
            case Value::Type::Date: return date(value.date());
            case Value::Type::Array: return array(*value.asArray(), depth);
            case Value::Type::Dictionary: return dictionary(*value.asDictionary(), depth);
            // These kinds are refused at every level, so a single null deep inside an array fails
            // the whole archive.
            case Value::Type::Null:
            case Value::Type::Uid:
            case Value::Type::Object: break;
        }
        return invalid(std::string("a ") + value.typeName() + " value cannot be archived");
    }

    Value finish(Uid root) {
        Dictionary archive;
        archive.set("$version", Value(100000));
        archive.set("$archiver", Value("NSKeyedArchiver"));
        archive.set("$top", Value(Dictionary{{"root", Value(root)}}));
        // Moves the array out, so nothing more can be encoded with this instance afterwards.
        archive.set("$objects", Value(std::move(objects_)));
        return Value(std::move(archive));
    }

private:
    // Takes the next UID for an object whose record is filled in later.
    Uid reserve() {
        // A null placeholder holds the slot until the finished record overwrites it.
        objects_.emplace_back();
        return Uid{objects_.size() - 1};
    }

    Uid inlineValue(const Value& value) {
        objects_.push_back(value);
        return Uid{objects_.size() - 1};
    }

    // The first call for a name appends a description and later calls return the same UID,
    // ignoring the chain. Call it after the contents are encoded, because the moment of that first
    // call decides the description's place in the array.
    Uid classFor(const std::string& name, std::initializer_list<const char*> chain) {
        auto found = classes_.find(name);
        if (found != classes_.end()) return found->second;
        Array names;
        for (const char* entry : chain) names.emplace_back(entry);
        Dictionary description;
        description.set("$classname", Value(name));
        description.set("$classes", Value(std::move(names)));
        objects_.emplace_back(std::move(description));
        Uid uid{objects_.size() - 1};
        classes_.emplace(name, uid);
        return uid;
    }

    Result<Uid> date(Date value) {
        Uid uid = reserve();
        Dictionary record;
        record.set("NS.time", Value(value.secondsSinceReferenceDate));
        record.set("$class", Value(classFor("NSDate", {"NSDate", "NSObject"})));
        // Written through the index, not a reference kept from reserve(), because classFor() may
        // have grown objects_ and moved its elements.
        objects_[uid.value] = Value(std::move(record));
        return uid;
    }

    // Reserves its own UID before its elements get theirs. As a root, ["a", "b"] becomes UID 1,
    // the strings 2 and 3, and the class description 4; the record then lists 2 and 3.
    Result<Uid> array(const Array& elements, size_t depth) {
        Uid uid = reserve();
        Array references;
        references.reserve(elements.size());
        for (const Value& element : elements) {
            auto reference = encode(element, depth + 1);
            // The reserved slot stays a placeholder, which does no harm because the error travels
            // up and the archiver is dropped.
            if (!reference) return reference.error();
            references.emplace_back(*reference);
        }
        Dictionary record;
        record.set("NS.objects", Value(std::move(references)));
        record.set("$class", Value(classFor("NSArray", {"NSArray", "NSObject"})));
        objects_[uid.value] = Value(std::move(record));
        return uid;
    }

    // As a root, {x: 1, y: []} gives the dictionary UID 1, the keys 2 and 3, the number 4, the
    // empty array 5, then the array class 6 and the dictionary class 7.
    Result<Uid> dictionary(const Dictionary& entries, size_t depth) {
        Uid uid = reserve();
        Array keys;
        Array values;
        keys.reserve(entries.size());
        values.reserve(entries.size());
        // Every key gets its UID before the first value is encoded.
        for (const auto& entry : entries) keys.emplace_back(inlineValue(Value(entry.first)));
        for (const auto& entry : entries) {
            auto reference = encode(entry.second, depth + 1);
            if (!reference) return reference.error();
            // Keys and values are paired by index, so both loops must walk the entries in the same
            // order.
            values.emplace_back(*reference);
        }
        Dictionary record;
        record.set("NS.keys", Value(std::move(keys)));
        record.set("NS.objects", Value(std::move(values)));
        record.set("$class", Value(classFor("NSDictionary", {"NSDictionary", "NSObject"})));
        objects_[uid.value] = Value(std::move(record));
        return uid;
    }

    Array objects_;
    // Class name to the UID of its description, so that each class is described once per archive.
    std::map<std::string, Uid> classes_;
};

}  // namespace

Result<Value> KeyedArchiver::archivedPropertyListWithRootObject(const Value& root) {
    // A new archiver for each call keeps UIDs and class descriptions from carrying over between
    // archives.
    Archiver archiver;
    auto rootUid = archiver.encode(root, 0);
    if (!rootUid) return rootUid.error();
    return archiver.finish(*rootUid);
}

Result<Bytes> KeyedArchiver::archivedDataWithRootObject(const Value& root) {
    auto archive = archivedPropertyListWithRootObject(root);
    if (!archive) return archive.error();
    return PropertyList::write(*archive, PropertyListFormat::Binary);
}

}  // namespace ovp
