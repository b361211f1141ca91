// ValueCast<T>: how a typed C++ method meets the runtime's Values. fromValue turns a
// message argument into the parameter type a C++ method takes; toValue turns its result
// back into a Value. Readings follow Foundation (boolValue, intValue, doubleValue, ...);
// an argument of the wrong kind reads as the type's empty value (0, "", nullptr), so a
// method called by name with unexpected arguments never sees an invalid object.
//
// Supported: Value, bool, integers, enums, float, double, std::string (and string_view
// parameters), Bytes, Date, Array, Dictionary, std::shared_ptr<T> of runtime objects,
// Class* (carried as the class name), std::optional<T> (null when empty) and
// std::vector<T> (an array). Specialise ValueCast for other types.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Object.h"

namespace ovp {

template <typename T>
struct ValueCast;

template <>
struct ValueCast<void> {
    static void fromValue(const Value&) {}
};

template <>
struct ValueCast<Value> {
    static const Value& fromValue(const Value& value) { return value; }
    static Value toValue(Value value) { return value; }
};

template <>
struct ValueCast<bool> {
    static bool fromValue(const Value& value) { return value.boolValue(); }
    static Value toValue(bool value) { return Value(value); }
};

template <typename I>
    requires(std::integral<I> && !std::same_as<I, bool> && !std::same_as<I, char>)
struct ValueCast<I> {
    static I fromValue(const Value& value) {
        if constexpr (std::is_same_v<I, int32_t>) {
            return value.intValue();
        } else if constexpr (std::is_unsigned_v<I>) {
            return static_cast<I>(value.isInteger() ? value.unsignedInteger()
                                                    : static_cast<uint64_t>(value.integerValue()));
        } else {
            return static_cast<I>(value.integerValue());
        }
    }
    static Value toValue(I value) { return Value(value); }
};

template <typename E>
    requires std::is_enum_v<E>
struct ValueCast<E> {
    using Underlying = std::underlying_type_t<E>;
    static E fromValue(const Value& value) { return static_cast<E>(ValueCast<Underlying>::fromValue(value)); }
    static Value toValue(E value) { return Value(static_cast<Underlying>(value)); }
};

template <>
struct ValueCast<double> {
    static double fromValue(const Value& value) { return value.doubleValue(); }
    static Value toValue(double value) { return Value(value); }
};

template <>
struct ValueCast<float> {
    static float fromValue(const Value& value) { return value.floatValue(); }
    static Value toValue(float value) { return Value(value); }
};

template <>
struct ValueCast<std::string> {
    static std::string fromValue(const Value& value) { return value.stringValue(); }
    static Value toValue(std::string value) { return Value(std::move(value)); }
};

// A string_view parameter views a string that lives until the call returns.
template <>
struct ValueCast<std::string_view> {
    static std::string fromValue(const Value& value) { return value.stringValue(); }
    static Value toValue(std::string_view value) { return Value(value); }
};

template <>
struct ValueCast<const char*> {
    static Value toValue(const char* value) { return value ? Value(value) : Value(); }
};

template <>
struct ValueCast<Bytes> {
    static Bytes fromValue(const Value& value) {
        const Bytes* data = value.asData();
        return data ? *data : Bytes();
    }
    static Value toValue(Bytes value) { return Value(std::move(value)); }
};

template <>
struct ValueCast<Date> {
    static Date fromValue(const Value& value) { return value.date(); }
    static Value toValue(Date value) { return Value(value); }
};

template <>
struct ValueCast<Array> {
    static Array fromValue(const Value& value) {
        const Array* array = value.asArray();
        return array ? *array : Array();
    }
    static Value toValue(Array value) { return Value(std::move(value)); }
};

template <>
struct ValueCast<Dictionary> {
    static Dictionary fromValue(const Value& value) {
        const Dictionary* dictionary = value.asDictionary();
        return dictionary ? *dictionary : Dictionary();
    }
    static Value toValue(Dictionary value) { return Value(std::move(value)); }
};

template <typename T>
    requires std::derived_from<T, Object>
struct ValueCast<std::shared_ptr<T>> {
    static std::shared_ptr<T> fromValue(const Value& value) { return value.objectAs<T>(); }
    static Value toValue(const std::shared_ptr<T>& object) {
        return object ? Value(std::shared_ptr<Object>(object)) : Value();
    }
};

// A class travels as its name (as NSStringFromClass / NSClassFromString do).
template <>
struct ValueCast<Class*> {
    static Class* fromValue(const Value& value) {
        const std::string* name = value.asString();
        return name ? Class::named(*name) : nullptr;
    }
    static Value toValue(const Class* runtimeClass) {
        return runtimeClass ? Value(runtimeClass->name()) : Value();
    }
};

template <>
struct ValueCast<const Class*> {
    static const Class* fromValue(const Value& value) { return ValueCast<Class*>::fromValue(value); }
    static Value toValue(const Class* runtimeClass) { return ValueCast<Class*>::toValue(runtimeClass); }
};

template <typename T>
struct ValueCast<std::optional<T>> {
    static std::optional<T> fromValue(const Value& value) {
        if (value.isNull()) return std::nullopt;
        return ValueCast<T>::fromValue(value);
    }
    static Value toValue(const std::optional<T>& value) {
        return value ? ValueCast<T>::toValue(*value) : Value();
    }
};

template <typename T>
    requires(!std::same_as<T, uint8_t> && !std::same_as<T, Value>)
struct ValueCast<std::vector<T>> {
    static std::vector<T> fromValue(const Value& value) {
        std::vector<T> result;
        if (const Array* array = value.asArray()) {
            result.reserve(array->size());
            for (const Value& element : *array) result.push_back(ValueCast<T>::fromValue(element));
        }
        return result;
    }
    static Value toValue(const std::vector<T>& values) {
        Array array;
        array.reserve(values.size());
        for (const T& element : values) array.push_back(ValueCast<T>::toValue(element));
        return Value(std::move(array));
    }
};

}  // namespace ovp
