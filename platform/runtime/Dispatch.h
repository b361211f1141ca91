// Dispatch: finding and running methods, and what OVP_REPLACEABLE needs to decide whether
// a C++ body runs or a category method stands in for it. Internal to the runtime's own
// headers; bundle and library code uses Object, Class and the macros of ClassBuilder.h.
//
// A body's OVP_REPLACEABLE decides:
// - the runtime called exactly this body (a category calling through to it, a Method):
//   the body runs. Each thread keeps a stack of such calls and of running bodies to tell.
// - a C++ class below the body's class has a C++ body registered for the selector (even
//   one a category replaced since): this body is not the C++ final override, so it runs as
//   `Base::method(...)` called from that override; the method is looked up from this
//   body's class, as Objective-C's super does.
// - otherwise this body is the final override of a fresh call: the method is the object's
//   first entry; a C++ body means this body runs, anything else stands in for it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "platform/foundation/Value.h"
#include "platform/runtime/Arguments.h"
#include "platform/runtime/Method.h"
#include "platform/runtime/ValueCast.h"

namespace ovp {
class Class;
class Object;
template <typename T>
struct ValueCast;
}  // namespace ovp

namespace ovp::detail {

class Dispatch {
public:
    // The first entry for the selector from `from` up the superclass chain, or nullptr.
    static std::shared_ptr<const MethodEntry> findInstanceMethod(const Class* from,
                                                                 std::string_view selector);
    static std::shared_ptr<const ClassMethodEntry> findClassMethod(const Class* from,
                                                                   std::string_view selector);

    // As a message by name does (a native entry calls the C++ final override).
    static Value call(const MethodEntry& entry, Object& self, Arguments arguments);
    // Exactly the entry's own implementation (a native entry runs its class's body).
    static Value callDirect(const MethodEntry& entry, Object& self, Arguments arguments);

    static bool replacementsPossible();
    // For a C++ body of `bodyClass` entered for `self` and `selector`: the entry that stands
    // in for the body, or nullptr when the body itself is what runs.
    static std::shared_ptr<const MethodEntry> standIn(const Object& self, const Class* bodyClass,
                                                      std::string_view selector);
};

// Marks a C++ body as called or running for (object, selector) on this thread while it
// lives. `owner` is the class of the body.
class DispatchScope {
public:
    enum class Kind {
        Direct,  // the runtime called exactly owner's body
        Body,    // owner's body is running (its OVP_REPLACEABLE let it run)
    };

    DispatchScope(const Object& object, std::string_view selector, const Class* owner, Kind kind);
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    static const DispatchScope* current();

    const Object* object;
    std::string_view selector;
    const Class* owner;
    Kind kind;

private:
    const DispatchScope* previous_;
};

// The guard OVP_REPLACEABLE puts at the top of a C++ body. When nothing stands in for the
// body it marks the body as running until the end of the body's scope; otherwise it sends
// the call with the body's arguments to the stand-in and keeps the answer.
class ReplaceableCall {
public:
    template <typename... A>
    ReplaceableCall(const Object& self, const Class* bodyClass, std::string_view selector,
                    const A&... arguments) {
        if (!Dispatch::replacementsPossible()) return;
        std::shared_ptr<const MethodEntry> standIn = Dispatch::standIn(self, bodyClass, selector);
        if (!standIn) {
            scope_.emplace(self, selector, bodyClass, DispatchScope::Kind::Body);
            return;
        }
        const std::array<Value, sizeof...(A)> values{ValueCast<std::decay_t<A>>::toValue(arguments)...};
        // Messages change their receiver whatever the C++ constness of the body.
        result_ = Dispatch::call(*standIn, const_cast<Object&>(self), Arguments(values));
        forwarded_ = true;
    }
    ReplaceableCall(const ReplaceableCall&) = delete;
    ReplaceableCall& operator=(const ReplaceableCall&) = delete;

    bool forwarded() const { return forwarded_; }
    const Value& result() const { return result_; }

private:
    std::optional<DispatchScope> scope_;
    Value result_;
    bool forwarded_ = false;
};

}  // namespace ovp::detail
