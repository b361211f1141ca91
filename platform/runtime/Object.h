// Object: the root of every runtime class (NSObject's part): shared ownership, its class,
// class membership, messages by selector text, associated values and a description.
//
// Objects always live in a std::shared_ptr (std::make_shared<T>() or Class::createInstance);
// references that must not own are WeakRef<T> (platform/runtime/WeakRef.h). Subclasses
// declare themselves with OVP_CLASS (platform/runtime/ClassBuilder.h, or include
// platform/runtime/Runtime.h for everything).
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/Value.h"
#include "platform/runtime/Arguments.h"
#include "platform/runtime/WeakRef.h"

namespace ovp {

class Class;
template <typename T>
class ClassBuilder;

// How an associated value is held (objc_AssociationPolicy).
enum class AssociationPolicy {
    Strong,  // keeps the value (and the object it refers to) alive
    Weak,    // an object is not kept alive and reads as null once it is gone
    Copy,    // the object's copy() is kept; values other than objects are copied anyway
};

class Object : public std::enable_shared_from_this<Object> {
public:
    // What OVP_CLASS declares for other classes; the root is "NSObject".
    using OvpSelf = Object;
    using OvpSuper = void;
    static constexpr const char* kOvpClassName = "NSObject";
    static void declareRuntime(ClassBuilder<Object>& builder);

    Object();
    virtual ~Object();

    // The object's class: the class it was created as by name, else its C++ type's class.
    Class* objectClass() const;
    const std::string& className() const;
    // The class of the C++ type (overridden by OVP_CLASS); use objectClass().
    virtual Class* nativeClass() const;

    // Membership along the superclass chain; a null class or an unknown name gives false.
    bool isKindOfClass(const Class* runtimeClass) const;
    bool isKindOfClass(std::string_view className) const;
    bool isMemberOfClass(const Class* runtimeClass) const;
    bool isMemberOfClass(std::string_view className) const;

    // True when the object's class or a superclass has an instance method of that selector.
    bool respondsToSelector(std::string_view selector) const;

    // Sends a message by selector text with up to four arguments and answers its result
    // (a null Value for methods that return nothing). A selector the object does not
    // answer does nothing and gives a null Value. Missing arguments read as null, extra
    // ones are ignored.
    template <typename... A>
        requires(sizeof...(A) <= 4 && (std::constructible_from<Value, A> && ...))
    Value performSelector(std::string_view selector, A&&... arguments) {
        const std::array<Value, sizeof...(A)> values{Value(std::forward<A>(arguments))...};
        return performSelectorWithArguments(selector, Arguments(values));
    }
    Value performSelectorWithArguments(std::string_view selector, Arguments arguments);

    // "<ClassName: 0x...>" unless a class says more.
    virtual std::string description() const;
    // A copy for AssociationPolicy::Copy and the "copy" selector; nullptr (the default)
    // means the class does not copy.
    virtual std::shared_ptr<Object> copy() const;

    // Associated values (objc_setAssociatedObject): per-object values under string keys,
    // as categories keep per-object state ("ovp_tintColor"). Setting a null Value removes
    // the key. Answers false, changing nothing, when Copy is asked of an object that does
    // not copy. Weak applies to an object value; other values are plain values and are
    // kept as they are.
    bool setAssociatedValue(std::string_view key, Value value,
                            AssociationPolicy policy = AssociationPolicy::Strong);
    // The value under the key; a null Value when absent or when a weak object is gone.
    Value associatedValue(std::string_view key) const;
    void removeAssociatedValues();

protected:
    // Copies carry the class but not the associated values (as copy does not).
    Object(const Object& other);
    Object& operator=(const Object& other);

private:
    friend class Class;
    struct Associations;

    Class* createdClass_ = nullptr;  // set once by Class::createInstance before sharing
    mutable std::mutex associationsMutex_;
    std::unique_ptr<Associations> associations_;
};

// Messages to a possibly absent receiver, as messages to nil: nothing happens, the answer
// is a null Value or false. Use them with WeakRef targets: performSelector(target.lock(), ...).
template <typename... A>
    requires(sizeof...(A) <= 4 && (std::constructible_from<Value, A> && ...))
Value performSelector(const std::shared_ptr<Object>& receiver, std::string_view selector, A&&... arguments) {
    return receiver ? receiver->performSelector(selector, std::forward<A>(arguments)...) : Value();
}
inline bool respondsToSelector(const std::shared_ptr<Object>& receiver, std::string_view selector) {
    return receiver && receiver->respondsToSelector(selector);
}

}  // namespace ovp
