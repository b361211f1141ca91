// Value: the one dynamic value that stands for Objective-C's `id` wherever settings data
// moves untyped: null, boolean, integer (signed or unsigned 64-bit), real, string (UTF-8),
// data, date, array, dictionary, UID (keyed archives) and a reference to a runtime object.
//
// Dictionaries keep insertion order (file order after a read) with unique keys. The
// readings boolValue, intValue, floatValue, doubleValue and stringValue follow
// Foundation's rules for NSNumber and NSString.
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ovp {

class Object;  // platform/runtime/Object.h
class Value;
class Dictionary;

using Array = std::vector<Value>;
using Bytes = std::vector<uint8_t>;

// A point in time as Foundation keeps it: seconds since 2001-01-01 00:00:00 UTC.
struct Date {
    double secondsSinceReferenceDate = 0;
    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double kReferenceDateUnixTime = 978307200.0;
    static Date fromUnixTime(double seconds) { return {seconds - kReferenceDateUnixTime}; }
    double unixTime() const { return secondsSinceReferenceDate + kReferenceDateUnixTime; }
    auto operator<=>(const Date&) const = default;
};

// A keyed archive's object reference.
struct Uid {
    uint64_t value = 0;
    auto operator<=>(const Uid&) const = default;
};

namespace detail {
struct Integer {
    uint64_t bits = 0;
    bool isUnsigned = false;  // set only for values above INT64_MAX
};
}  // namespace detail

// An ordered dictionary from UTF-8 string keys to Values with unique keys. Setting an
// existing key keeps its place; new keys go to the end.
//
// Declared before Value, which holds it in place (32 bytes: its entries and a pointer to
// the position table that only larger dictionaries have); the members that need Value
// complete are defined after it.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);
    Dictionary(const Dictionary& other);
    Dictionary(Dictionary&&) noexcept = default;
    Dictionary& operator=(const Dictionary& other);
    Dictionary& operator=(Dictionary&&) noexcept = default;
    ~Dictionary();

    size_t size() const;
    bool empty() const;
    const_iterator begin() const;
    const_iterator end() const;
    const Entry& entryAt(size_t position) const;
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> keys() const;

    bool contains(std::string_view key) const { return find(key) != nullptr; }
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // The value for the key, or a null Value.
    const Value& get(std::string_view key) const;
    void set(std::string key, Value value);
    // The value for the key, inserting a null Value at the end when absent.
    Value& operator[](const std::string& key);
    bool remove(std::string_view key);
    void clear();
    void reserve(size_t count);

    // Unordered, with Value's Foundation equality.
    bool operator==(const Dictionary& other) const;
    // Same entries in the same order, strictly.
    bool sameAs(const Dictionary& other) const;

private:
    // Small dictionaries (most rows, most archives) are searched in order; larger ones
    // keep an open-addressing table of entry positions (plus one; 0 is a free slot) keyed
    // by the hash of the key: four bytes a slot and no second copy of any key.
    static constexpr size_t kIndexThreshold = 16;
    std::optional<size_t> position(std::string_view key) const;
    void indexLastEntry();
    void reindex(size_t capacityFor);
    void place(size_t position);
    size_t slotCount() const { return slots_ ? slots_->size() : 0; }

    std::vector<Entry> entries_;
    std::unique_ptr<std::vector<uint32_t>> slots_;  // absent while not needed
};

class Value {
public:
    enum class Type : uint8_t { Null, Boolean, Integer, Real, String, Data, Date, Array, Dictionary, Uid, Object };

    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}  // NOLINT: implicit on purpose, like the others
    Value(bool boolean) : storage_(boolean) {}
    template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    Value(I integer) {  // NOLINT
        if constexpr (std::is_signed_v<I>) {
            storage_ = detail::Integer{static_cast<uint64_t>(static_cast<int64_t>(integer)), false};
        } else {
            uint64_t bits = integer;
            storage_ = detail::Integer{bits, bits > static_cast<uint64_t>(INT64_MAX)};
        }
    }
    Value(double real) : storage_(real) {}
    Value(float real) : storage_(static_cast<double>(real)) {}
    Value(const char* text) : storage_(std::string(text ? text : "")) {}
    Value(std::string text) : storage_(std::move(text)) {}
    Value(std::string_view text) : storage_(std::string(text)) {}
    Value(Bytes data) : storage_(std::move(data)) {}
    Value(Date date) : storage_(date) {}
    Value(Uid uid) : storage_(uid) {}
    Value(Array array) : storage_(std::move(array)) {}
    Value(Dictionary dictionary);
    Value(std::shared_ptr<Object> object);
    template <typename T>
        requires(std::derived_from<T, Object> && !std::same_as<T, Object>)
    Value(std::shared_ptr<T> object) : Value(std::shared_ptr<Object>(std::move(object))) {}

    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    ~Value();

    Type type() const { return static_cast<Type>(storage_.index()); }
    static const char* typeName(Type type);
    const char* typeName() const { return typeName(type()); }

    bool isNull() const { return type() == Type::Null; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isBoolean() || isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isUid() const { return type() == Type::Uid; }
    bool isObject() const { return type() == Type::Object; }
    explicit operator bool() const = delete;  // say isNull() or boolValue()

    // Exact access. The scalar getters give 0/false/empty for another kind; the pointer
    // getters give nullptr.
    bool boolean() const;
    int64_t integer() const;              // the integer as signed (two's complement)
    uint64_t unsignedInteger() const;     // the integer's 64 bits
    bool isUnsignedInteger() const;       // an integer above INT64_MAX
    double real() const;
    Date date() const;
    Uid uid() const;
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const Bytes* asData() const { return std::get_if<Bytes>(&storage_); }
    const Array* asArray() const { return std::get_if<Array>(&storage_); }
    Array* asArray() { return std::get_if<Array>(&storage_); }
    const Dictionary* asDictionary() const;
    Dictionary* asDictionary();
    std::shared_ptr<Object> object() const;
    template <typename T>
    std::shared_ptr<T> objectAs() const {
        return std::dynamic_pointer_cast<T>(object());
    }

    // Looks into a dictionary or an array; a null Value when this is not one or the
    // key or index is absent.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](size_t index) const;
    size_t count() const;  // entries of an array or dictionary, bytes of data, else 0

    // Foundation's readings (NSNumber and NSString rules; other kinds read 0/NO).
    bool boolValue() const;
    int32_t intValue() const;
    int64_t integerValue() const;
    float floatValue() const;
    double doubleValue() const;
    // A string as itself, a number as NSNumber's stringValue ("1" for YES, the shortest
    // decimal that reads back for reals); other kinds give "".
    std::string stringValue() const;

    // Equality as Foundation's isEqual: answers it: numbers compare by value across
    // booleans, integers and reals; dictionaries ignore order; objects by identity.
    bool operator==(const Value& other) const;
    // Strict equality: same kinds all the way down and the same dictionary order.
    bool sameAs(const Value& other) const;

    static const Value& null();

private:
    std::variant<std::monostate, bool, detail::Integer, double, std::string, Bytes, Date, Array, Dictionary, Uid,
                 std::shared_ptr<Object>>
        storage_;
};

// Dictionary's members that need Value complete.
inline size_t Dictionary::size() const { return entries_.size(); }
inline bool Dictionary::empty() const { return entries_.empty(); }
inline Dictionary::const_iterator Dictionary::begin() const { return entries_.begin(); }
inline Dictionary::const_iterator Dictionary::end() const { return entries_.end(); }
inline const Dictionary::Entry& Dictionary::entryAt(size_t position) const { return entries_[position]; }

static_assert(sizeof(Dictionary) <= sizeof(std::string), "a Dictionary in a Value makes it no larger");

}  // namespace ovp
