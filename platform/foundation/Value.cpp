/*
 * Gives a dynamically typed value its exact getters, its lenient number and text readings, its two
 * equalities, and the ordered dictionary it can hold. The getters answer a zero value or null
 * pointer for another kind, and the readings switch on the kind and pass text on to the string
 * readings. Lookups that miss share one static null value, so they can return references. The
 * dictionary keeps its entries in a vector and, once large or reserved large, a hash table of
 * positions into it. Lookups trust that table, so an entry added or removed must be reflected
 * there before the next lookup.
 */
#include "platform/foundation/Value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/foundation/StringReadings.h"

namespace ovp {

Value::Value(Dictionary dictionary) : storage_(std::move(dictionary)) {}
Value::Value(std::shared_ptr<Object> object) {
    // A null pointer leaves storage_ at its first alternative, so the value is Null rather than an
    // Object that refers to nothing.
    if (object) storage_ = std::move(object);
}
Value::~Value() = default;

// type() casts the variant's index to Type, so the enumerators and the variant's alternatives must
// keep the same order; a new kind needs a place in both and a case here.
const char* Value::typeName(Type type) {
    switch (type) {
        case Type::Null: return "null";
        case Type::Boolean: return "boolean";
        case Type::Integer: return "integer";
        case Type::Real: return "real";
        case Type::String: return "string";
        case Type::Data: return "data";
        case Type::Date: return "date";
        case Type::Array: return "array";
        case Type::Dictionary: return "dictionary";
        case Type::Uid: return "uid";
        case Type::Object: return "object";
    }
    return "unknown";
}

const Value& Value::null() {
    static const Value empty;
    return empty;
}

bool Value::boolean() const {
    auto* value = std::get_if<bool>(&storage_);
    return value && *value;
}

int64_t Value::integer() const {
    auto* value = std::get_if<detail::Integer>(&storage_);
    // The same 64 bits read as signed: a stored 2^64-1 comes back as -1. Check isUnsignedInteger()
    // first where that matters.
    return value ? static_cast<int64_t>(value->bits) : 0;
}

uint64_t Value::unsignedInteger() const {
    auto* value = std::get_if<detail::Integer>(&storage_);
    return value ? value->bits : 0;
}

bool Value::isUnsignedInteger() const {
    auto* value = std::get_if<detail::Integer>(&storage_);
    return value && value->isUnsigned;
}

double Value::real() const {
    auto* value = std::get_if<double>(&storage_);
    return value ? *value : 0.0;
}

Date Value::date() const {
    auto* value = std::get_if<Date>(&storage_);
    return value ? *value : Date{};
}

Uid Value::uid() const {
    auto* value = std::get_if<Uid>(&storage_);
    return value ? *value : Uid{};
}

const Dictionary* Value::asDictionary() const { return std::get_if<Dictionary>(&storage_); }

Dictionary* Value::asDictionary() { return std::get_if<Dictionary>(&storage_); }

std::shared_ptr<Object> Value::object() const {
    auto* value = std::get_if<std::shared_ptr<Object>>(&storage_);
    return value ? *value : nullptr;
}

const Value& Value::operator[](std::string_view key) const {
    // A miss gives the shared null, which can itself be looked into, so a chain such as
    // value["a"]["b"] needs no check between the steps.
    if (auto* dictionary = asDictionary()) return dictionary->get(key);
    return null();
}

const Value& Value::operator[](size_t index) const {
    if (auto* array = asArray(); array && index < array->size()) return (*array)[index];
    return null();
}

size_t Value::count() const {
    if (auto* array = asArray()) return array->size();
    if (auto* dictionary = asDictionary()) return dictionary->size();
    if (auto* data = asData()) return data->size();
    return 0;
}

namespace {

// A real converted to an integer type the way the readings want it: truncation toward
// zero, saturation at the limits, NaN as 0.
template <typename I>
I saturatingTruncate(double real) {
    // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(real)) return 0;
    // INT64_MAX has no exact double and rounds up to 2^63, so the test must be >=: a real of
    // exactly 2^63 would otherwise reach the cast and overflow.
    if (real >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    if (real <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    return static_cast<I>(real);
}

}  // namespace

bool Value::boolValue() const {
    switch (type()) {
        case Type::Boolean: return boolean();
        case Type::Integer: return unsignedInteger() != 0;
        // Fractions truncate toward zero first, so 0.5 reads NO (the documented reading
        // of NSNumber's re-implementation; Apple's own is unverified).
        case Type::Real: return saturatingTruncate<int64_t>(real()) != 0;
        case Type::String: return readings::stringBoolValue(*asString());
        default: return false;
    }
}

int32_t Value::intValue() const {
    switch (type()) {
        case Type::Boolean: return boolean() ? 1 : 0;
        // Integers keep their low 32 bits instead of saturating: 4294967301 (2^32 + 5) reads 5,
        // while the real 4294967301.0 reads 2147483647 in the next case.
        case Type::Integer: return static_cast<int32_t>(static_cast<uint32_t>(unsignedInteger()));
        case Type::Real: return saturatingTruncate<int32_t>(real());
        case Type::String: return readings::stringIntValue(*asString());
        default: return 0;
    }
}

int64_t Value::integerValue() const {
    switch (type()) {
        case Type::Boolean: return boolean() ? 1 : 0;
        case Type::Integer: return integer();
        case Type::Real: return saturatingTruncate<int64_t>(real());
        case Type::String: return readings::stringIntegerValue(*asString());
        default: return 0;
    }
}

double Value::doubleValue() const {
    switch (type()) {
        case Type::Boolean: return boolean() ? 1.0 : 0.0;
        case Type::Integer:
            // The flag decides how the bits are read; without it 2^64-1 would come out as -1.0.
            return isUnsignedInteger() ? static_cast<double>(unsignedInteger()) : static_cast<double>(integer());
        case Type::Real: return real();
        case Type::String: return readings::stringDoubleValue(*asString());
        default: return 0.0;
    }
}

float Value::floatValue() const {
    // Narrowing a double beyond float's range is undefined in C++; the platform gives
    // +-infinity there.
    double wide = doubleValue();
    if (wide > static_cast<double>(std::numeric_limits<float>::max())) return std::numeric_limits<float>::infinity();
    if (wide < -static_cast<double>(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::infinity();
    // NaN fails both range tests and arrives here, where the cast keeps it NaN.
    return static_cast<float>(wide);
}

std::string Value::stringValue() const {
    switch (type()) {
        case Type::String: return *asString();
        case Type::Boolean: return boolean() ? "1" : "0";
        case Type::Integer:
            return isUnsignedInteger() ? std::to_string(unsignedInteger()) : std::to_string(integer());
        case Type::Real: return readings::shortestRealText(real());
        default: return "";
    }
}

namespace {

bool numbersEqual(const Value& a, const Value& b) {
    // With a real on either side both are compared as doubles, so large integers lose precision:
    // 2^53 and 2^53 + 1 both equal the real 2^53 though they differ from each other. NaN equals
    // nothing, itself included.
    if (a.isReal() || b.isReal()) return a.doubleValue() == b.doubleValue();
    // Booleans read as 0 and 1; integers compare by sign and bits.
    auto asWide = [](const Value& v) -> std::pair<bool, uint64_t> {
        if (v.isBoolean()) return {false, v.boolean() ? 1u : 0u};
        if (v.isUnsignedInteger()) return {false, v.unsignedInteger()};
        int64_t signedValue = v.integer();
        // The sign keeps equal bit patterns apart: -1 gives {true, 2^64-1} and the unsigned 2^64-1
        // gives {false, 2^64-1}.
        return {signedValue < 0, static_cast<uint64_t>(signedValue)};
    };
    return asWide(a) == asWide(b);
}

}  // namespace

bool Value::operator==(const Value& other) const {
    // Has to come before the kind check, which would make true, 1 and 1.0 unequal.
    if (isNumber() && other.isNumber()) return numbersEqual(*this, other);
    if (type() != other.type()) return false;
    switch (type()) {
        case Type::Null: return true;
        case Type::String: return *asString() == *other.asString();
        case Type::Data: return *asData() == *other.asData();
        case Type::Date: return date() == other.date();
        case Type::Uid: return uid() == other.uid();
        // Elements are compared with this same operator, so [1] equals [1.0].
        case Type::Array: return *asArray() == *other.asArray();
        case Type::Dictionary: return *asDictionary() == *other.asDictionary();
        case Type::Object: return object() == other.object();
        default: return false;
    }
}

bool Value::sameAs(const Value& other) const {
    if (type() != other.type()) return false;
    switch (type()) {
        case Type::Null: return true;
        case Type::Boolean: return boolean() == other.boolean();
        case Type::Integer:
            return unsignedInteger() == other.unsignedInteger() && isUnsignedInteger() == other.isUnsignedInteger();
        case Type::Real: {
            double a = real(), b = other.real();
            // Differs from == both ways: two NaNs are the same here, and 0.0 and -0.0 are not.
            return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
        }
        case Type::Array: {
            const Array& a = *asArray();
            const Array& b = *other.asArray();
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!a[i].sameAs(b[i])) return false;
            return true;
        }
        case Type::Dictionary: return asDictionary()->sameAs(*other.asDictionary());
        default: return *this == other;
    }
}

// ---- Dictionary ----

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    reserve(entries.size());
    // A repeated key keeps its first place and takes its last value: {a:1, b:2, a:3} becomes a:3,
    // b:2.
    for (const auto& entry : entries) set(entry.first, entry.second);
}

// The table holds positions, not pointers, so a plain copy of it fits the copied entries.
Dictionary::Dictionary(const Dictionary& other)
    : entries_(other.entries_),
      slots_(other.slots_ ? std::make_unique<std::vector<uint32_t>>(*other.slots_) : nullptr) {}

Dictionary& Dictionary::operator=(const Dictionary& other) {
    // The copy is complete before anything here is replaced, so a failed copy changes nothing, and
    // other may even be nested inside this dictionary.
    if (this != &other) *this = Dictionary(other);
    return *this;
}

Dictionary::~Dictionary() = default;

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_) result.push_back(entry.first);
    return result;
}

namespace {
size_t keyHash(std::string_view key) { return std::hash<std::string_view>{}(key); }
}  // namespace

std::optional<size_t> Dictionary::position(std::string_view key) const {
    if (!slots_) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) return i;
        return std::nullopt;
    }
    const std::vector<uint32_t>& slots = *slots_;
    const size_t mask = slots.size() - 1;
    // The slot count is a power of two, so the mask wraps the probe round the table. The loop ends
    // because reindex() leaves at least half the slots free.
    for (size_t slot = keyHash(key) & mask;; slot = (slot + 1) & mask) {
        uint32_t held = slots[slot];
        if (held == 0) return std::nullopt;
        if (entries_[held - 1].first == key) return held - 1;
    }
}

// The pointer leads into entries_, so adding or removing an entry may leave it dangling.
const Value* Dictionary::find(std::string_view key) const {
    auto at = position(key);
    return at ? &entries_[*at].second : nullptr;
}

Value* Dictionary::find(std::string_view key) {
    auto at = position(key);
    return at ? &entries_[*at].second : nullptr;
}

const Value& Dictionary::get(std::string_view key) const {
    const Value* value = find(key);
    return value ? *value : Value::null();
}

void Dictionary::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    indexLastEntry();
}

Value& Dictionary::operator[](const std::string& key) {
    // The reference returned holds only until the next entry is added or removed.
    if (Value* existing = find(key)) return *existing;
    entries_.emplace_back(key, Value());
    indexLastEntry();
    return entries_.back().second;
}

bool Dictionary::remove(std::string_view key) {
    auto at = position(key);
    if (!at) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*at));
    // Erasing moves each later entry down by one, which makes their stored positions stale, so the
    // whole table is rebuilt, or dropped at 16 entries or fewer. Each removal therefore costs time
    // in proportion to the size.
    reindex(entries_.size());
    return true;
}

void Dictionary::clear() {
    entries_.clear();
    slots_.reset();
}

void Dictionary::reserve(size_t count) {
    entries_.reserve(count);
    // Building the table for the final size now saves rebuilding it while filling: reserve(100)
    // makes 256 slots, enough for 128 entries.
    if (count > kIndexThreshold && count > slotCount() / 2) reindex(count);
}

void Dictionary::indexLastEntry() {
    // A table made by reserve() is kept up from the first entry.
    if (!slots_ && entries_.size() <= kIndexThreshold) return;
    // At most half the slots in use keeps probes short.
    if (entries_.size() > slotCount() / 2) {
        // Asking for twice the entries spaces the rebuilds out: the 17th entry asks for 34 and
        // gets 128 slots, which last until the 65th asks for 130 and gets 512.
        reindex(entries_.size() * 2);
        // reindex() has already placed the new entry; going on would put it in a second slot.
        return;
    }
    place(entries_.size() - 1);
}

void Dictionary::reindex(size_t capacityFor) {
    // Both counts must be small: reserve() asks for room while there may be few entries or none,
    // and that table has to stay.
    if (entries_.size() <= kIndexThreshold && capacityFor <= kIndexThreshold) {
        slots_.reset();
        return;
    }
    // Slots hold position + 1 in 32 bits; this limit keeps that, and the doubling below, in range.
    if (capacityFor >= std::numeric_limits<uint32_t>::max() / 2)
        throw std::length_error("dictionary of more than 2^31 entries");
    size_t size = 32;
    while (size / 2 < capacityFor) size *= 2;
    if (!slots_) slots_ = std::make_unique<std::vector<uint32_t>>();
    slots_->assign(size, 0);
    for (size_t i = 0; i < entries_.size(); ++i) place(i);
}

// Needs an existing table with a free slot and a key not yet in it, since it takes the first free
// slot without comparing keys. It must hash and step just as position() does, or the entry would
// not be found.
void Dictionary::place(size_t position) {
    std::vector<uint32_t>& slots = *slots_;
    const size_t mask = slots.size() - 1;
    size_t slot = keyHash(entries_[position].first) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = static_cast<uint32_t>(position + 1);
}

bool Dictionary::operator==(const Dictionary& other) const {
    if (size() != other.size()) return false;
    // Keys are unique, so with equal sizes, finding each key on the other side proves that neither
    // has an extra one.
    for (const auto& [key, value] : entries_) {
        const Value* theirs = other.find(key);
        if (!theirs || !(value == *theirs)) return false;
    }
    return true;
}

bool Dictionary::sameAs(const Dictionary& other) const {
    if (size() != other.size()) return false;
    // Walks both in step, so {a:1, b:2} and {b:2, a:1} are equal by == but not the same here.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first != other.entries_[i].first) return false;
        if (!entries_[i].second.sameAs(other.entries_[i].second)) return false;
    }
    return true;
}

}  // namespace ovp
