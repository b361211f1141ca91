// Class: a runtime class, found by name (NSClassFromString) or by its C++ type, with its
// superclass chain, the factory that makes its instances, and its instance and class
// method tables keyed by full selector text ("setPreferenceValue:specifier:").
//
// Classes are made once and live for the whole process, so Class* never dangles. They come
// from C++ types declared with OVP_CLASS/OVP_DEFINE_CLASS (ClassBuilder.h) or, with no C++
// type of their own, from Class::define. A class's methods go in when it is first used
// (see Registry.h): every operation below sees them. Every operation is safe from any thread:
// registration at start-up and lookups elsewhere take one reader/writer lock, and no lock
// is held while a method runs, so methods may register, look up and send freely.
#pragma once

#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/Value.h"
#include "platform/runtime/Arguments.h"
#include "platform/runtime/Method.h"
#include "platform/runtime/Object.h"

namespace ovp {

class Class;

namespace detail {
template <typename T>
Class* declareClass();
class Dispatch;
}  // namespace detail

class Class {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;

    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;
    ~Class();

    // The class registered under a name; nullptr for a name nothing registered.
    static Class* named(std::string_view name);
    // The class of a C++ type declared with OVP_CLASS, registered (with its superclasses)
    // on first use. A second C++ class under a name already taken still works through its
    // type but is not found by name. Defined in ClassBuilder.h.
    template <typename T>
    static Class* of();
    // A new class with no C++ type of its own under `superclass`; its instances are made by
    // the nearest superclass factory and report the new class. nullptr when the name is
    // empty or taken, or the superclass is null.
    static Class* define(std::string_view name, Class* superclass);
    // An instance of the named class as a T: nullptr when the name is unknown, the class
    // cannot make instances, or the instance is not a T.
    template <typename T>
    static std::shared_ptr<T> createNamed(std::string_view name) {
        Class* found = named(name);
        return found ? found->createInstanceAs<T>() : nullptr;
    }

    const std::string& name() const { return name_; }
    Class* superclass() const { return superclass_; }
    // True for this class and every class below it (isSubclassOfClass:); false for null.
    bool isSubclassOfClass(const Class* other) const;

    // A new instance reporting this class. A class of a C++ type makes it with its factory;
    // a class made by define() with the factory of the nearest C++ class above it, so the
    // instance's C++ type is that class's (and a subclass made through its Class* is the
    // subclass). nullptr when that factory is missing (abstract classes, no public default
    // constructor and no builder.factory).
    std::shared_ptr<Object> createInstance() const;
    template <typename T>
    std::shared_ptr<T> createInstanceAs() const {
        return std::dynamic_pointer_cast<T>(createInstance());
    }

    // Instance methods, own or inherited.
    bool instancesRespondToSelector(std::string_view selector) const;
    Method instanceMethod(std::string_view selector) const;
    // Adds or replaces this class's own method for the selector, as a category does; the
    // method is found on every subclass that has no method of its own for the selector.
    // Answers the implementation that was in effect for this class before (its own or an
    // inherited one; empty when there was none), for a replacement that calls through.
    // An empty selector or implementation changes nothing and answers an empty Method.
    Method setMethod(std::string_view selector, Implementation implementation);

    // Class methods, own or inherited; the receiver is this class.
    bool respondsToSelector(std::string_view selector) const;
    template <typename... A>
        requires(sizeof...(A) <= 4 && (std::constructible_from<Value, A> && ...))
    Value performSelector(std::string_view selector, A&&... arguments) const {
        const std::array<Value, sizeof...(A)> values{Value(std::forward<A>(arguments))...};
        return performSelectorWithArguments(selector, Arguments(values));
    }
    Value performSelectorWithArguments(std::string_view selector, Arguments arguments) const;
    // Adds or replaces this class's own class method; false for an empty selector or
    // implementation.
    bool setClassMethod(std::string_view selector, ClassImplementation implementation);

private:
    template <typename T>
    friend class ClassBuilder;
    template <typename T>
    friend Class* detail::declareClass();
    friend class detail::Dispatch;

    Class(std::string name, Class* superclass, Factory factory);

    // What fills a class's own tables (T::declareRuntime through a builder); run once, on
    // first use, after the superclasses' and before any category on the class.
    using Declaration = void (*)(Class* target);

    // Made unpublished (found only through the C++ type) until publish() puts it under its
    // name.
    static Class* allocate(std::string_view name, Class* superclass, Factory factory,
                           Declaration declaration = nullptr);
    static void publish(Class* runtimeClass);
    // Applies the waiting categories and runs the declarations of this class and its
    // superclasses that have not run. Never called holding the registry's lock.
    void ensureDeclared() const;
    void declareChain() const;  // holds the declaration lock
    // A category's change, applied before the runtime next answers anything.
    static void deferCategory(std::function<void()> apply);
    // Installs the implementation `make` builds from the one in effect before (the previous
    // implementation a category may call through); answers that previous one.
    Method setMethodMaking(std::string_view selector,
                           const std::function<Implementation(const Method&)>& make);
    // A C++ member function's entry (see detail::MethodEntry).
    void setNativeMethod(std::string_view selector, Implementation call, Implementation direct);
    void setFactory(Factory factory);

    std::string name_;
    Class* superclass_;
    Factory factory_;
    bool definedAtRunTime_ = false;  // by define(): no C++ type of its own
    Declaration declaration_ = nullptr;
    enum class Declared : uint8_t { Pending, Running, Done };
    mutable Declared declared_ = Declared::Pending;  // guarded by the declaration lock
    mutable std::atomic<bool> chainDeclared_{false};  // this class and every superclass Done
    struct Tables;
    std::unique_ptr<Tables> tables_;  // guarded by the registry's lock
};

}  // namespace ovp

// Class::of<T> and the declaration helpers need Class complete; they come with it.
#include "platform/runtime/ClassBuilder.h"
