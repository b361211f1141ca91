// Declaring runtime classes from C++: OVP_CLASS / OVP_DEFINE_CLASS give a C++ class its
// runtime class (registered under its own name with its superclass), ClassBuilder fills
// its method tables, category<T>() adds or replaces methods of an existing class, and
// OVP_REPLACEABLE lets a C++ body hand over to a category that replaced it by name.
//
// Declaring a class
//
//     class MyPage : public PSListController {
//         OVP_CLASS(MyPage, PSListController)        // leaves the access at public
//     public:
//         Value readPreferenceValue(const std::shared_ptr<PSSpecifier>& specifier) override;
//         void respring(const std::shared_ptr<PSSpecifier>& specifier);
//     };
//
//     OVP_DEFINE_CLASS(MyPage) {                      // in MyPage.cpp
//         builder.method("respring:", OVP_IMPL(respring))
//                .method("readPreferenceValue:", OVP_IMPL(readPreferenceValue));
//     }
//
// A getter and its setter are one property: builder.property("minimumValue",
// OVP_IMPL(minimumValue), OVP_IMPL(setMinimumValue)) registers "minimumValue" and
// "setMinimumValue:"; where the getter has its own spelling, name it after the property:
// builder.property("continuous", "isContinuous", OVP_IMPL(isContinuous),
// OVP_IMPL(setContinuous)) registers "isContinuous" and "setContinuous:". Either half
// takes whatever method() takes (OVP_IMPL, a lambda, an Implementation).
//
// The class is known by name from before main (and made on first use through
// Class::of<MyPage>() or a lookup by name, its superclasses first), so
// Class::named("MyPage")->createInstance() makes a MyPage (it needs
// a public default constructor, or builder.factory(...)). Method implementations are
// OVP_IMPL(member) for a member function (OVP_IMPL(member, Signature) picks one of an
// overload set: OVP_IMPL(reloadSpecifier, void(const std::shared_ptr<PSSpecifier>&, bool))),
// or any function or non-generic lambda whose first parameter is the receiver (`MyPage&`
// or `const MyPage&`), or an Implementation (Object&, Arguments). Parameters and results
// are converted with ValueCast (ValueCast.h). Class methods: builder.classMethod(selector,
// function) with a static member function or a lambda, optionally taking `Class& receiver`
// first. Inside OVP_DEFINE_CLASS use builder.runtimeClass(), not Class::of<Self>().
//
// Which implementation runs (the rule C++ and by-name callers share)
//
// 1. By name (performSelector, and everything the platform calls by name: row actions,
//    callbackAction, getters and setters, optional hooks), the method is the first entry
//    found from the object's class up the superclass chain. An entry registered with
//    OVP_IMPL calls the member function virtually, so the C++ final override runs: a C++
//    subclass's override is reached by name even if the subclass does not register it.
// 2. A category method (category<T>().method(...), Class::setMethod) becomes the class's
//    own entry, replacing one registered there before; it is found for that class and for
//    every subclass without an entry of its own for the selector. A C++ subclass that
//    overrides a method should therefore register its override with OVP_IMPL, so that a
//    category on the base class leaves it in force, as an Objective-C subclass's own method
//    would be. A category may take `const Method& previous` after the receiver: the
//    implementation in effect before (for a C++ body, exactly that class's body).
// 3. From C++, `object->method(...)` is a plain virtual call into the C++ final override.
//    A body that starts with OVP_REPLACEABLE(ReturnType, "selector:", arguments...) hands
//    the call, with its arguments, to the category method in force for the object (rule 2,
//    looked up from the object's class) and returns its answer; otherwise the body runs.
//    `Base::method(...)` called from an override resolves from Base, as super does, so an
//    override that calls up reaches a category on its base and, through `previous`, the
//    base body: every body runs once. Platform classes put OVP_REPLACEABLE in each method a
//    category may replace; overrides need it only for categories on classes below them to
//    be reached from C++ (by name they always are). A body calling its own selector on the
//    same object makes a fresh call. Until some selector has both a C++ body and another
//    implementation anywhere, OVP_REPLACEABLE costs one atomic load.
//
// Everything here may run on any thread; see Class.h.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/foundation/Value.h"
#include "platform/runtime/Arguments.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Dispatch.h"
#include "platform/runtime/Method.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/ValueCast.h"

namespace ovp {

template <typename T>
class ClassBuilder;
template <typename T>
struct ValueCast;

namespace detail {

template <typename... T>
struct TypeList {};

template <typename List>
struct SplitFirst;
template <typename First, typename... Rest>
struct SplitFirst<TypeList<First, Rest...>> {
    using Head = First;
    using Tail = TypeList<Rest...>;
};

// Return and parameter types of functions, member functions and function objects.
template <typename F>
struct Signature;
template <typename R, typename... A>
struct Signature<R(A...)> {
    using Return = R;
    using Parameters = TypeList<A...>;
};
template <typename R, typename... A>
struct Signature<R(A...) noexcept> : Signature<R(A...)> {};
template <typename R, typename... A>
struct Signature<R (*)(A...)> : Signature<R(A...)> {};
template <typename R, typename... A>
struct Signature<R (*)(A...) noexcept> : Signature<R(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...)> : Signature<R(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const> : Signature<R(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R(A...)> {};
template <typename R, typename C, typename... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R(A...)> {};

template <typename F>
concept FunctionObject = requires { &F::operator(); };

template <typename F>
struct CallableSignature : Signature<F> {};
template <FunctionObject F>
struct CallableSignature<F> : Signature<decltype(&F::operator())> {};

// Calls `function` with the message's arguments converted to the parameter types and
// turns the result into a Value.
template <typename R, typename Parameters>
struct Invoker;
template <typename R, typename... A>
struct Invoker<R, TypeList<A...>> {
    static_assert(((!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>) && ...),
                  "parameters of runtime methods are values or const references");

    template <typename F>
    static Value invoke(const F& function, const Arguments& arguments) {
        return invoke(function, arguments, std::index_sequence_for<A...>{});
    }

private:
    template <typename F, size_t... I>
    static Value invoke(const F& function, [[maybe_unused]] const Arguments& arguments,
                        std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            function(ValueCast<std::decay_t<A>>::fromValue(arguments[I])...);
            return Value();
        } else {
            return ValueCast<std::decay_t<R>>::toValue(
                function(ValueCast<std::decay_t<A>>::fromValue(arguments[I])...));
        }
    }
};

// A member function for OVP_IMPL: the pointer (a virtual call) and a lambda that calls
// the registering class's body by qualified name (no virtual call).
template <typename Self, typename Pointer, typename Qualified>
struct NativeMethod {
    Pointer pointer;
    Qualified qualified;
};

template <typename F>
struct IsNativeMethod : std::false_type {};
template <typename Self, typename Pointer, typename Qualified>
struct IsNativeMethod<NativeMethod<Self, Pointer, Qualified>> : std::true_type {};

// Picks a member of an overload set by signature (OVP_IMPL's second argument).
template <typename... S>
struct Overload {};

template <typename Self, typename Pointer, typename Qualified>
NativeMethod<Self, Pointer, Qualified> nativeMethod(Overload<>, Pointer pointer, Qualified qualified) {
    static_assert(std::is_member_function_pointer_v<Pointer>,
                  "OVP_IMPL names a member function; name an overload with OVP_IMPL(name, Signature)");
    return {pointer, qualified};
}
template <typename Self, typename S, typename Qualified>
NativeMethod<Self, S Self::*, Qualified> nativeMethod(Overload<S>, std::type_identity_t<S Self::*> pointer,
                                                      Qualified qualified) {
    return {pointer, qualified};
}

template <typename Self, typename Pointer, typename Qualified>
std::pair<Implementation, Implementation> bindNative(const NativeMethod<Self, Pointer, Qualified>& native) {
    using Traits = Signature<Pointer>;
    using Run = Invoker<typename Traits::Return, typename Traits::Parameters>;
    Implementation call = [pointer = native.pointer](Object& self, Arguments arguments) -> Value {
        auto* typed = dynamic_cast<Self*>(&self);
        if (!typed) return Value();
        return Run::invoke([typed, pointer](auto&&... values) -> decltype(auto) {
            return (typed->*pointer)(std::forward<decltype(values)>(values)...);
        }, arguments);
    };
    Implementation direct = [qualified = native.qualified](Object& self, Arguments arguments) -> Value {
        auto* typed = dynamic_cast<Self*>(&self);
        if (!typed) return Value();
        return Run::invoke([typed, &qualified](auto&&... values) -> decltype(auto) {
            return qualified(*typed, std::forward<decltype(values)>(values)...);
        }, arguments);
    };
    return {std::move(call), std::move(direct)};
}

// An instance method from a function whose first parameter is the receiver, optionally
// followed by `const Method& previous`; or an Implementation as it is.
template <typename F>
Implementation bindFunction(F function, const Method& previous) {
    using Traits = CallableSignature<F>;
    using Parameters = typename Traits::Parameters;
    using R = typename Traits::Return;
    if constexpr (std::is_same_v<Parameters, TypeList<Object&, Arguments>> ||
                  std::is_same_v<Parameters, TypeList<Object&, const Arguments&>>) {
        return Implementation(std::move(function));
    } else {
        using Receiver = typename SplitFirst<Parameters>::Head;
        using Self = std::remove_cvref_t<Receiver>;
        static_assert(std::is_lvalue_reference_v<Receiver> && std::derived_from<Self, Object>,
                      "a method's first parameter is its receiver, as `T& self`");
        using Rest = typename SplitFirst<Parameters>::Tail;
        constexpr bool takesPrevious = [] {
            if constexpr (std::is_same_v<Rest, TypeList<>>) {
                return false;
            } else {
                return std::is_same_v<std::remove_cvref_t<typename SplitFirst<Rest>::Head>, Method>;
            }
        }();
        if constexpr (takesPrevious) {
            using Run = Invoker<R, typename SplitFirst<Rest>::Tail>;
            return [function = std::move(function), previous](Object& self, Arguments arguments) -> Value {
                auto* typed = dynamic_cast<Self*>(&self);
                if (!typed) return Value();
                return Run::invoke([&](auto&&... values) -> decltype(auto) {
                    return function(*typed, previous, std::forward<decltype(values)>(values)...);
                }, arguments);
            };
        } else {
            using Run = Invoker<R, Rest>;
            return [function = std::move(function)](Object& self, Arguments arguments) -> Value {
                auto* typed = dynamic_cast<Self*>(&self);
                if (!typed) return Value();
                return Run::invoke([&](auto&&... values) -> decltype(auto) {
                    return function(*typed, std::forward<decltype(values)>(values)...);
                }, arguments);
            };
        }
    }
}

// A class method from a function, optionally taking `Class& receiver` first; or a
// ClassImplementation as it is.
template <typename F>
ClassImplementation bindClassFunction(F function) {
    using Traits = CallableSignature<F>;
    using Parameters = typename Traits::Parameters;
    using R = typename Traits::Return;
    if constexpr (std::is_same_v<Parameters, TypeList<Class&, Arguments>> ||
                  std::is_same_v<Parameters, TypeList<Class&, const Arguments&>>) {
        return ClassImplementation(std::move(function));
    } else {
        constexpr bool takesReceiver = [] {
            if constexpr (std::is_same_v<Parameters, TypeList<>>) {
                return false;
            } else {
                return std::is_same_v<std::remove_cvref_t<typename SplitFirst<Parameters>::Head>, Class>;
            }
        }();
        if constexpr (takesReceiver) {
            using Run = Invoker<R, typename SplitFirst<Parameters>::Tail>;
            return [function = std::move(function)](Class& receiver, Arguments arguments) -> Value {
                return Run::invoke([&](auto&&... values) -> decltype(auto) {
                    return function(receiver, std::forward<decltype(values)>(values)...);
                }, arguments);
            };
        } else {
            using Run = Invoker<R, Parameters>;
            return [function = std::move(function)](Class&, Arguments arguments) -> Value {
                return Run::invoke([&](auto&&... values) -> decltype(auto) {
                    return function(std::forward<decltype(values)>(values)...);
                }, arguments);
            };
        }
    }
}

// A class OVP_DEFINE_CLASS names before main. Its constructor only notes it (out of line, in
// one place): the class itself is made when a class is first looked up by name, or earlier
// through its C++ type. Running each class's own code before main touched code pages all
// over the program, most of a small command's start.
struct NamedClass {
    explicit NamedClass(Class* (*make)());
    Class* (*const make)();
    NamedClass* next = nullptr;
};

// Makes the runtime class of T: superclass first, then T's own declaration, then its name.
template <typename T>
Class* declareClass() {
    Class* superclass = nullptr;
    if constexpr (!std::is_void_v<typename T::OvpSuper>) {
        static_assert(std::derived_from<T, typename T::OvpSuper>,
                      "OVP_CLASS names the C++ base class as superclass");
        superclass = Class::of<typename T::OvpSuper>();
    }
    Class::Factory factory;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        factory = [] { return std::shared_ptr<Object>(std::make_shared<T>()); };
    }
    // The methods go in on first use (Registry.h); the name is known from now on.
    Class* runtimeClass = Class::allocate(T::kOvpClassName, superclass, std::move(factory), [](Class* target) {
        ClassBuilder<T> builder(target, ClassBuilder<T>::kDeclaring);
        T::declareRuntime(builder);
    });
    Class::publish(runtimeClass);
    return runtimeClass;
}

}  // namespace detail

template <typename T>
Class* Class::of() {
    static_assert(std::derived_from<T, Object>, "runtime classes derive from ovp::Object");
    static_assert(std::is_same_v<typename T::OvpSelf, T>,
                  "declare the class with OVP_CLASS(Name, Superclass)");
    static Class* const runtimeClass = detail::declareClass<T>();
    return runtimeClass;
}

// Fills a class's method tables: in OVP_DEFINE_CLASS for the class's own methods, and from
// category<T>() for categories. A builder for a null class (an unknown name) does nothing.
template <typename T>
class ClassBuilder {
public:
    // A category's builder: what it adds waits until the runtime is next used (Registry.h),
    // which no caller can tell from at once.
    explicit ClassBuilder(Class* target) : class_(target) {}

    Class* runtimeClass() const { return class_; }

    // Adds or replaces the class's own method for the selector (see the rule above).
    template <typename F>
    ClassBuilder& method(std::string_view selector, F implementation) {
        if (!class_) return *this;
        static_assert(!std::is_member_function_pointer_v<F>, "register a member function with OVP_IMPL(name)");
        if (declaring_) {
            install(class_, selector, implementation);
        } else {
            // Shared, so that move-only implementations fit the queue's std::function.
            auto held = std::make_shared<F>(std::move(implementation));
            Class::deferCategory(
                [target = class_, selector = std::string(selector), held] { install(target, selector, *held); });
        }
        return *this;
    }

    // A property's getter and setter: property("minimumValue", getter, setter) registers
    // "minimumValue" and "setMinimumValue:". Where the getter is spelt otherwise, as the
    // platform spells most flags, give its selector after the name: property("continuous",
    // "isContinuous", getter, setter) registers "isContinuous" and "setContinuous:".
    template <typename G, typename S>
    ClassBuilder& property(std::string_view name, G getter, S setter) {
        return property(name, name, std::move(getter), std::move(setter));
    }
    template <typename G, typename S>
    ClassBuilder& property(std::string_view name, std::string_view getterSelector, G getter, S setter) {
        method(getterSelector, std::move(getter));
        return method(setterSelector(name), std::move(setter));
    }

    // "setName:" for the property "name".
    static std::string setterSelector(std::string_view name) {
        std::string selector = "set";
        selector += name;
        if (selector.size() > 3 && selector[3] >= 'a' && selector[3] <= 'z') {
            selector[3] = static_cast<char>(selector[3] - 'a' + 'A');
        }
        selector += ':';
        return selector;
    }

    template <typename F>
    ClassBuilder& classMethod(std::string_view selector, F implementation) {
        if (!class_) return *this;
        if (declaring_) {
            class_->setClassMethod(selector, detail::bindClassFunction(std::move(implementation)));
        } else {
            auto held = std::make_shared<F>(std::move(implementation));
            Class::deferCategory([target = class_, selector = std::string(selector), held] {
                target->setClassMethod(selector, detail::bindClassFunction(std::move(*held)));
            });
        }
        return *this;
    }

    // How instances are made, for classes without a public default constructor. Part of a
    // class's declaration only.
    ClassBuilder& factory(std::function<std::shared_ptr<T>()> make) {
        if (!class_ || !make) return *this;
        class_->setFactory([make = std::move(make)] { return std::shared_ptr<Object>(make()); });
        return *this;
    }

private:
    friend Class* detail::declareClass<T>();
    enum Declaring { kDeclaring };
    ClassBuilder(Class* target, Declaring) : class_(target), declaring_(true) {}

    template <typename F>
    static void install(Class* target, std::string_view selector, F& implementation) {
        if constexpr (detail::IsNativeMethod<F>::value) {
            auto [call, direct] = detail::bindNative(implementation);
            target->setNativeMethod(selector, std::move(call), std::move(direct));
        } else {
            target->setMethodMaking(selector, [&implementation](const Method& previous) {
                return detail::bindFunction(std::move(implementation), previous);
            });
        }
    }

    Class* class_;
    bool declaring_ = false;  // the class's own declaration: methods go in at once
};

// A category on the class of T: category<PSListController>().method("openURLInBrowser:", ...).
template <typename T>
ClassBuilder<T> category() {
    return ClassBuilder<T>(Class::of<T>());
}
// A category on a class known by name only; T is the C++ type its instances have.
template <typename T = Object>
ClassBuilder<T> category(std::string_view className) {
    return ClassBuilder<T>(Class::named(className));
}

}  // namespace ovp

// In the class body, first: declares the class as a runtime class named like the C++ class,
// under Superclass (its direct C++ base). Leaves the access at public.
#define OVP_CLASS(Name, Superclass)                                 \
public:                                                             \
    using OvpSelf = Name;                                           \
    using OvpSuper = Superclass;                                    \
    static constexpr const char* kOvpClassName = #Name;             \
    static void declareRuntime(::ovp::ClassBuilder<Name>& builder); \
    ::ovp::Class* nativeClass() const override { return ::ovp::Class::of<Name>(); }

#define OVP_RUNTIME_CONCAT_INNER(a, b) a##b
#define OVP_RUNTIME_CONCAT(a, b) OVP_RUNTIME_CONCAT_INNER(a, b)

// In the class's source file, followed by the body that declares its methods through
// `builder`. Registers the class before main.
#define OVP_DEFINE_CLASS(Name)                                                            \
    [[maybe_unused]] static ::ovp::detail::NamedClass OVP_RUNTIME_CONCAT(ovpRuntimeClass, __LINE__){ \
        &::ovp::Class::of<Name>};                                                         \
    void Name::declareRuntime([[maybe_unused]] ::ovp::ClassBuilder<Name>& builder)

// A member function of the class being declared, as a method implementation.
#define OVP_IMPL(member, ...)                                                         \
    ::ovp::detail::nativeMethod<OvpSelf>(                                            \
        ::ovp::detail::Overload<__VA_ARGS__>{}, &OvpSelf::member,                    \
        [](OvpSelf& ovpReceiver, auto&&... ovpArguments) -> decltype(auto) {         \
            return ovpReceiver.OvpSelf::member(                                      \
                std::forward<decltype(ovpArguments)>(ovpArguments)...);              \
        })

// First statement of a C++ body that a category may replace by name (rule 3 above).
#define OVP_REPLACEABLE(ReturnType, selector, ...)                                           \
    ::ovp::detail::ReplaceableCall ovpReplaceableCall(*this, ::ovp::Class::of<OvpSelf>(),    \
                                                      selector __VA_OPT__(, ) __VA_ARGS__);  \
    if (ovpReplaceableCall.forwarded())                                                      \
        return ::ovp::ValueCast<ReturnType>::fromValue(ovpReplaceableCall.result())
