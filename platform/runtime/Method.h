// Method: one implementation of a selector as a class's method table holds it, handed
// out by Class::instanceMethod and given to a category as the implementation it replaces.
// Calling a Method runs exactly that implementation (an Objective-C IMP), never a
// re-dispatch: the previous implementation a category captured stays the one it replaced.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/Value.h"
#include "platform/runtime/Arguments.h"

namespace ovp {

class Class;
class Object;

// What a method is to the runtime: the receiver and the message's arguments in, a Value out
// (a null Value for methods that return nothing).
using Implementation = std::function<Value(Object& self, Arguments arguments)>;
// A class method gets the class the message was sent to (a subclass when inherited).
using ClassImplementation = std::function<Value(Class& receiver, Arguments arguments)>;

namespace detail {

// One entry of a class's method table. `native` entries come from a C++ member function
// (OVP_IMPL): `call` invokes it virtually, so a by-name call reaches the C++ final override,
// and `direct` invokes exactly the registering class's body. Other entries (lambdas, free
// functions, categories) have one implementation for both.
struct MethodEntry {
    std::string selector;
    Class* owner = nullptr;
    bool native = false;
    Implementation call;
    Implementation direct;
};

struct ClassMethodEntry {
    std::string selector;
    Class* owner = nullptr;
    ClassImplementation implementation;
};

}  // namespace detail

class Method {
public:
    Method() = default;
    explicit Method(std::shared_ptr<const detail::MethodEntry> entry) : entry_(std::move(entry)) {}

    bool valid() const { return entry_ != nullptr; }
    explicit operator bool() const { return valid(); }

    // The selector text ("setPreferenceValue:specifier:"); empty for an empty Method.
    const std::string& selector() const;
    // The class whose method table holds this implementation.
    Class* owner() const { return entry_ ? entry_->owner : nullptr; }
    // True when the implementation is a C++ member function registered with OVP_IMPL.
    bool isNative() const { return entry_ && entry_->native; }

    // Runs this implementation on `self`; an empty Method answers a null Value.
    Value invoke(Object& self, Arguments arguments) const;
    template <typename... A>
        requires(std::constructible_from<Value, A> && ...)
    Value operator()(Object& self, A&&... arguments) const {
        const std::array<Value, sizeof...(A)> values{Value(std::forward<A>(arguments))...};
        return invoke(self, Arguments(values));
    }

private:
    std::shared_ptr<const detail::MethodEntry> entry_;
};

}  // namespace ovp
