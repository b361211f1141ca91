// The keyed unarchiver (see KeyedUnarchiver.h).
#include "platform/foundation/archive/KeyedUnarchiver.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/plist/PropertyList.h"

namespace ovp {
namespace {

// Rebuilds a tree of Values from the flat $objects list of a keyed archive. The entry points check
// the envelope, then an Unarchiver walks recursively from the root: decode checks a reference and
// its state, decodeEntry and decodeRecord choose by type and class, and finish stores the result
// under its UID. A container decodes its children first and then takes their values, moved or
// copied according to a reference count made up front. Copies are charged through spend before
// they are made, and an error at any point ends the whole decoding.
Error corrupt(std::string description) {
    return Error(kCocoaErrorDomain, kCoderReadCorruptError, "keyed archive: " + std::move(description));
}

std::string at(uint64_t uid) { return "object @" + std::to_string(uid); }

enum class ClassKind { Dictionary, Array, String, Data, Date, AttributedString };

struct KnownClass {
    const char* name;
    ClassKind kind;
};

// Mutable and immutable names share a kind because both give the same sort of Value. A further
// class needs a row here, and a further kind also needs a case in decodeRecord.
constexpr KnownClass kKnownClasses[] = {
    {"NSDictionary", ClassKind::Dictionary},
    {"NSMutableDictionary", ClassKind::Dictionary},
    {"NSArray", ClassKind::Array},
    {"NSMutableArray", ClassKind::Array},
    {"NSString", ClassKind::String},
    {"NSMutableString", ClassKind::String},
    {"NSData", ClassKind::Data},
    {"NSMutableData", ClassKind::Data},
    {"NSDate", ClassKind::Date},
    {"NSAttributedString", ClassKind::AttributedString},
    {"NSMutableAttributedString", ClassKind::AttributedString},
};

// What a decoded object costs: its nodes and the bytes of its strings, data and keys.
struct Weight {
    size_t nodes = 0;
    size_t bytes = 0;
    Weight& operator+=(const Weight& other) {
        nodes += other.nodes;
        bytes += other.bytes;
        return *this;
    }
};

// One node for the value itself, plus bytes for strings and data: "abcde" weighs {1, 5}, an
// integer {1, 0}.
Weight leafWeight(const Value& value) {
    return {1, value.isString() ? value.asString()->size() : value.isData() ? value.asData()->size() : 0};
}

// Serves one decoding. It keeps a reference to the $objects array, so the archive must outlive it.
// A reference has to pass decode before valueOf or take sees it, since those two index the states
// without checking.
class Unarchiver {
public:
    // states_ gets its full size here and is not resized later, so the State reference held in
    // decode stays valid while children are decoded. The counts must exist before the first take.
    explicit Unarchiver(const Array& objects) : objects_(objects), states_(objects.size()) { countReferences(); }

    // Decodes the object a UID names (once; later references find it done) and leaves it
    // in its state. nil (UID 0) is refused: nothing we read can hold it.
    Status decode(const Value& reference, const std::string& where, size_t depth) {
        if (!reference.isUid()) return corrupt(where + " is not a reference");
        uint64_t uid = reference.uid().value;
        if (uid >= objects_.size()) {
            return corrupt(where + " refers to " + at(uid) + ", beyond the " + std::to_string(objects_.size()) +
                           " objects");
        }
        if (uid == 0) return corrupt(where + " is nil");
        State& state = states_[uid];
        if (state.progress == Progress::Done) return success();
        // An entry still marked Decoding is one the walk is inside: if @3 holds @4 and @4 names
        // @3, the second arrival at @3 ends here instead of recursing without end.
        if (state.progress == Progress::Decoding) return corrupt(at(uid) + " contains itself");
        if (state.progress == Progress::Taken) return corrupt(at(uid) + " is referenced more often than it appears");
        // Bounds the recursion. The root is at depth 0, so a new object at depth 128 is still
        // decoded and one at 129 is refused.
        if (depth > KeyedUnarchiver::kMaxDepth) return corrupt("objects are nested too deeply");
        // Set before the recursion, because the cycle test above relies on it.
        state.progress = Progress::Decoding;
        Status decoded = decodeEntry(uid, depth);
        if (!decoded) return decoded;
        states_[uid].progress = Progress::Done;
        return success();
    }

    // Looks at a decoded value without taking it; meaningful only between a successful decode and
    // the take.
    const Value& valueOf(const Value& reference) const { return states_[reference.uid().value].value; }

    // The decoded object for its container: moved out when this is its only reference.
    Value take(const Value& reference) {
        State& state = states_[reference.uid().value];
        // A shared object stays Done and is copied, so that later references still find it. The
        // copy was already charged through useOf.
        if (references_[reference.uid().value] > 1) return state.value;
        state.progress = Progress::Taken;
        return std::move(state.value);
    }

private:
    // An entry goes from New to Decoding to Done, and on to Taken once its value has been moved
    // out. Taken keeps an emptied value from being handed out again.
    enum class Progress : uint8_t { New, Decoding, Done, Taken };
    struct State {
        Progress progress = Progress::New;
        Value value;
        Weight weight;
    };

    // How often each UID is named by a record field (or the $top root), so that objects
    // named once can move into their container instead of being copied.
    void countReferences() {
        references_.assign(objects_.size(), 0);
        auto count = [this](const Value& field) {
            // This runs before decode has checked any reference, so a UID beyond the list is
            // skipped here and left for decode to report.
            if (field.isUid() && field.uid().value < references_.size()) {
                // The count stops at 2, as the only question asked of it is whether there is more
                // than one reference.
                references_[field.uid().value] = std::min<uint32_t>(references_[field.uid().value] + 1, 2);
            }
        };
        for (const Value& entry : objects_) {
            // Records the root never reaches are counted as well. That can turn a move into a copy
            // but cannot cause a value to be moved too early.
            const Dictionary* record = entry.asDictionary();
            if (!record) continue;
            for (const auto& field : *record) {
                count(field.second);
                if (const Array* list = field.second.asArray()) {
                    for (const Value& element : *list) count(element);
                }
            }
        }
        // The root has one more name, in $top, which records cannot refer to.
        for (uint32_t& references : references_) references = std::max<uint32_t>(references, 1);
    }

    // What using this child costs its container: nothing when it moves, its weight when copied.
    Weight useOf(const Value& reference) const {
        // With a string of weight {1, 5}, a single reference adds nothing because the string was
        // charged when decoded; two references add {1, 5} each, for the two copies.
        uint64_t uid = reference.uid().value;
        return references_[uid] > 1 ? states_[uid].weight : Weight{};
    }

    // Counts new nodes and bytes against the limits of the whole decoding.
    Status spend(const Weight& weight) {
        // spent_ never passes a limit, so subtracting from the limit cannot wrap, whereas adding
        // the weight first could. With 2 nodes left, a weight of 2 nodes passes and 3 is refused.
        if (weight.nodes > KeyedUnarchiver::kMaxDecodedNodes - spent_.nodes ||
            weight.bytes > KeyedUnarchiver::kMaxDecodedBytes - spent_.bytes) {
            return corrupt("the decoded objects are too large");
        }
        spent_ += weight;
        return success();
    }

    // Stores value and weight only; decode marks the entry Done after this returns.
    Status finish(uint64_t uid, Value value, Weight weight) {
        states_[uid].value = std::move(value);
        states_[uid].weight = weight;
        return success();
    }

    Status decodeEntry(uint64_t uid, size_t depth) {
        const Value& entry = objects_[uid];
        switch (entry.type()) {
            case Value::Type::String:
            case Value::Type::Data:
            case Value::Type::Boolean:
            case Value::Type::Integer:
            case Value::Type::Real: {
                Weight weight = leafWeight(entry);
                if (Status spent = spend(weight); !spent) return spent;
                // The archive is const, so an inline value is copied into its state, after its
                // weight has been charged.
                return finish(uid, entry, weight);
            }
            case Value::Type::Dictionary: return decodeRecord(uid, *entry.asDictionary(), depth);
            default: break;
        }
        return corrupt(at(uid) + " is a " + entry.typeName() + ", not an object");
    }

    // Finds the kind from $classname alone. The $classes chain is checked for its shape but not
    // searched, so a subclass of NSArray under its own name is refused even when its chain lists
    // NSArray.
    Result<ClassKind> classOf(uint64_t uid, const Dictionary& record) const {
        const Value* classReference = record.find("$class");
        if (!classReference) return corrupt(at(uid) + " has no $class");
        if (!classReference->isUid()) return corrupt("the $class of " + at(uid) + " is not a reference");
        uint64_t classUid = classReference->uid().value;
        // Entry 0 is the $null marker, so it cannot describe a class.
        if (classUid == 0 || classUid >= objects_.size()) {
            return corrupt("the $class of " + at(uid) + " refers to " + at(classUid) + ", which is not a class");
        }
        const Dictionary* description = objects_[classUid].asDictionary();
        const Value* name = description ? description->find("$classname") : nullptr;
        if (!name || !name->isString()) return corrupt(at(classUid) + " is used as a class but is not one");
        if (const Value* chain = description->find("$classes")) {
            if (!chain->isArray()) return corrupt("the $classes of " + at(classUid) + " is not an array");
            for (const Value& entry : *chain->asArray()) {
                if (!entry.isString()) return corrupt("the $classes of " + at(classUid) + " holds a non-string");
            }
        }
        for (const KnownClass& known : kKnownClasses) {
            if (*name->asString() == known.name) return known.kind;
        }
        return corrupt(at(uid) + " is of class " + *name->asString() + ", which cannot be decoded");
    }

    Status decodeRecord(uint64_t uid, const Dictionary& record, size_t depth) {
        auto kind = classOf(uid, record);
        if (!kind) return kind.error();
        switch (*kind) {
            case ClassKind::Dictionary: return decodeDictionary(uid, record, depth);
            case ClassKind::Array: return decodeArray(uid, record, depth);
            case ClassKind::String: return decodeInline(uid, record, "NS.string", Value::Type::String);
            case ClassKind::Data: return decodeInline(uid, record, "NS.data", Value::Type::Data);
            case ClassKind::Date: {
                const Value* time = record.find("NS.time");
                // Either number type will do, since doubleValue turns both into the seconds a Date
                // holds.
                if (!time || !(time->isReal() || time->isInteger())) {
                    return corrupt(at(uid) + " (a date) has no number NS.time");
                }
                if (Status spent = spend({1, 0}); !spent) return spent;
                return finish(uid, Value(Date{time->doubleValue()}), {1, 0});
            }
            case ClassKind::AttributedString: {
                const Value* text = record.find("NSString");
                if (!text) return corrupt(at(uid) + " (an attributed string) has no NSString");
                if (Status decoded = decode(*text, "the NSString of " + at(uid), depth + 1); !decoded) return decoded;
                if (!valueOf(*text).isString()) return corrupt("the NSString of " + at(uid) + " is not a string");
                // The result is the text itself with no node around it, so it has the text's
                // weight, and the only further charge is for a copy when the text is shared.
                Weight weight = states_[text->uid().value].weight;
                if (Status spent = spend(useOf(*text)); !spent) return spent;
                return finish(uid, take(*text), weight);
            }
        }
        return corrupt(at(uid) + " has an unknown class");
    }

    // NSMutableString and NSMutableData keep their contents inline under one key.
    Status decodeInline(uint64_t uid, const Dictionary& record, const char* key, Value::Type type) {
        const Value* contents = record.find(key);
        if (!contents || contents->type() != type) {
            return corrupt(at(uid) + " has no " + Value::typeName(type) + " " + key);
        }
        Weight weight = leafWeight(*contents);
        if (Status spent = spend(weight); !spent) return spent;
        return finish(uid, *contents, weight);
    }

    // Points into the archive rather than copying the list. The elements are unchecked; decode
    // tests each one.
    Result<const Array*> referenceArray(uint64_t uid, const Dictionary& record, const char* key) const {
        const Value* references = record.find(key);
        if (!references || !references->isArray()) return corrupt(at(uid) + " has no array " + key);
        return references->asArray();
    }

    // Children are all decoded and the copies they need paid for before any is taken.
    Status decodeArray(uint64_t uid, const Dictionary& record, size_t depth) {
        auto references = referenceArray(uid, record, "NS.objects");
        if (!references) return references.error();
        const Array& list = **references;
        // weight is the full size of the finished array, which a container pays if it copies it;
        // cost is what this step newly uses. For [@5, @5] with @5 a number, the weight is 3 nodes,
        // while 4 are spent: the number, the array and two copies.
        Weight weight{1, 0};
        Weight cost{1, 0};
        for (size_t index = 0; index < list.size(); ++index) {
            Status decoded = decode(list[index], "element " + std::to_string(index) + " of " + at(uid), depth + 1);
            if (!decoded) return decoded;
            weight += states_[list[index].uid().value].weight;
            cost += useOf(list[index]);
            // Charging per element stops a widely shared object early. If every level is an array
            // naming the level below twice, the weights run 1, 3, 7, 15 and so on, nearly doubling
            // each time.
            if (Status spent = spend(cost); !spent) return spent;
            cost = {};
        }
        Array elements;
        elements.reserve(list.size());
        for (const Value& reference : list) elements.push_back(take(reference));
        return finish(uid, Value(std::move(elements)), weight);
    }

    Status decodeDictionary(uint64_t uid, const Dictionary& record, size_t depth) {
        auto keys = referenceArray(uid, record, "NS.keys");
        if (!keys) return keys.error();
        auto values = referenceArray(uid, record, "NS.objects");
        if (!values) return values.error();
        const Array& keyList = **keys;
        const Array& valueList = **values;
        // Keys and values are paired by index, so the loops below rely on equal lengths.
        if (keyList.size() != valueList.size()) {
            return corrupt(at(uid) + " has " + std::to_string(keyList.size()) + " keys but " +
                           std::to_string(valueList.size()) + " objects");
        }
        Weight weight{1, 0};
        Weight cost{1, 0};
        for (size_t index = 0; index < keyList.size(); ++index) {
            std::string which = std::to_string(index) + " of " + at(uid);
            if (Status decoded = decode(keyList[index], "key " + which, depth + 1); !decoded) return decoded;
            // The second loop dereferences asString() without a test, so a key of another type has
            // to be stopped here.
            if (!valueOf(keyList[index]).isString()) return corrupt("key " + which + " is not a string");
            if (Status decoded = decode(valueList[index], "object " + which, depth + 1); !decoded) return decoded;
            weight += states_[keyList[index].uid().value].weight;
            weight += states_[valueList[index].uid().value].weight;
            cost += useOf(keyList[index]);
            cost += useOf(valueList[index]);
            if (Status spent = spend(cost); !spent) return spent;
            cost = {};
        }
        // A repeated key keeps its first place and its last value.
        Dictionary entries;
        entries.reserve(keyList.size());
        for (size_t index = 0; index < keyList.size(); ++index) {
            // Held in a local so that the string outlives the call to set. If key and value are
            // the same object its count is 2, and both takes copy.
            Value key = take(keyList[index]);
            entries.set(*key.asString(), take(valueList[index]));
        }
        return finish(uid, Value(std::move(entries)), weight);
    }

    // Owned by the caller's archive.
    const Array& objects_;
    std::vector<State> states_;
    std::vector<uint32_t> references_;
    // The running total for the whole decoding, compared with the limits in spend.
    Weight spent_;
};

}  // namespace

// Checks the envelope from the outside in, each test making the next access valid, and only then
// decodes the object that $top names under key.
Result<Value> KeyedUnarchiver::unarchiveObjectWithPropertyList(const Value& archive, std::string_view key) {
    const Dictionary* top = archive.asDictionary();
    if (!top) return corrupt("the property list is not a dictionary");
    const Value& archiver = top->get("$archiver");
    if (!archiver.isString() || *archiver.asString() != "NSKeyedArchiver") {
        return corrupt("$archiver is not NSKeyedArchiver");
    }
    const Value& version = top->get("$version");
    if (!version.isInteger() || version.isUnsignedInteger() || version.integer() != 100000) {
        return corrupt("$version is not 100000");
    }
    const Value& roots = top->get("$top");
    if (!roots.isDictionary()) return corrupt("$top is not a dictionary");
    const Value& objects = top->get("$objects");
    if (!objects.isArray()) return corrupt("$objects is not an array");
    const Array& entries = *objects.asArray();
    if (entries.empty() || !entries[0].isString() || *entries[0].asString() != "$null") {
        return corrupt("$objects does not begin with $null");
    }
    // Tested before the Unarchiver is built, because that allocates a state and a count for each
    // entry.
    if (entries.size() > kMaxObjects) return corrupt("$objects has too many entries");
    const Value* root = roots.asDictionary()->find(key);
    if (!root) return corrupt("$top has no " + std::string(key));

    Unarchiver unarchiver(entries);
    Status decoded = unarchiver.decode(*root, "$top " + std::string(key), 0);
    if (!decoded) return decoded.error();
    // Moves the root out unless several record references name it.
    return unarchiver.take(*root);
}

Result<Value> KeyedUnarchiver::unarchiveTopLevelObjectWithData(const Bytes& data, std::string_view key) {
    auto archive = PropertyList::read(data);
    // Parse failures are reported under the same corrupt-archive code, keeping only the reader's
    // description.
    if (!archive) return corrupt(archive.error().description);
    return unarchiveObjectWithPropertyList(*archive, key);
}

Result<Value> KeyedUnarchiver::unarchiveObjectWithData(const Bytes& data) {
    return unarchiveTopLevelObjectWithData(data, "root");
}

}  // namespace ovp
