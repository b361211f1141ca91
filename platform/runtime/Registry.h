// Registry: the process-wide store behind Class: every class ever made, the names they are
// published under, the one reader/writer lock that guards names and method tables, which
// selectors have both C++ and other implementations somewhere (the only case in which
// OVP_REPLACEABLE has anything to look up), and the categories waiting for first use.
//
// Filling method tables is deferred: a class declared with OVP_DEFINE_CLASS is named before
// main but runs its declaration when it is first used, and categories a builder adds wait
// in one queue, applied in the order they were added as soon as anything asks the runtime
// a question. A command that never touches a class never pays for thousands of methods,
// and no caller can tell: every lookup applies what is waiting first, so each class's
// declaration still comes before its categories and categories still apply in their order.
// Internal to platform/runtime.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Class.h"
#include "platform/runtime/Method.h"

namespace ovp::detail {

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <typename V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

class Registry {
public:
    // Never destroyed: classes outlive every object, including those released at exit.
    static Registry& shared();

    std::shared_mutex& mutex() { return mutex_; }

    // The following expect the caller to hold mutex() (shared for finds, unique otherwise).
    Class* adopt(std::unique_ptr<Class> runtimeClass);
    bool publish(Class* runtimeClass);  // false when the name is taken (the class stays unnamed)
    Class* find(std::string_view name) const;
    // Records that a selector got a native (C++ member) or another implementation.
    void noteImplementation(std::string_view selector, bool native);

    // True once some selector has both kinds, that is once a category may stand in for a
    // C++ body. Read without the lock.
    bool replacementsPossible() const { return overlappingSelectors_.load(std::memory_order_acquire) != 0; }

    // Deferred declarations and categories. The declaration lock is taken before, never
    // while holding, mutex(); it is recursive because declarations and categories use the
    // runtime (superclasses, other classes) while they run.
    std::recursive_mutex& declarationMutex() { return declarationMutex_; }
    // Queues a category's method to be applied before the runtime next answers anything.
    void deferCategory(std::function<void()> apply);
    // True while categories wait. Read without the lock.
    bool categoriesPending() const { return pendingCount_.load(std::memory_order_acquire) != 0; }
    // Applies the waiting categories in order; the caller holds declarationMutex(). Does
    // nothing while a declaration or this very loop is running further up the stack: a
    // category must not land in a class whose declaration has not finished.
    void applyPendingCategories();
    // Classes named before main and not made yet (OVP_DEFINE_CLASS's NamedClass).
    void noteNamedClass(NamedClass* named);
    bool namedClassesPending() const { return namedPending_.load(std::memory_order_acquire); }
    // Makes them, in the order they were noted. Never called holding mutex().
    void makeNamedClasses();

    // Marks a class declaration running (caller holds declarationMutex()).
    void beginDeclaration() { ++declarationsRunning_; }
    void endDeclaration() { --declarationsRunning_; }

private:
    struct SelectorUse {
        bool native = false;
        bool other = false;
    };

    std::shared_mutex mutex_;
    std::vector<std::unique_ptr<Class>> classes_;
    TextMap<Class*> byName_;
    TextMap<SelectorUse> selectorUse_;
    std::atomic<size_t> overlappingSelectors_{0};

    std::recursive_mutex declarationMutex_;
    std::deque<std::function<void()>> pendingCategories_;  // guarded by declarationMutex_
    std::atomic<size_t> pendingCount_{0};
    int declarationsRunning_ = 0;  // guarded by declarationMutex_
    std::mutex namedMutex_;
    NamedClass* namedFirst_ = nullptr;  // guarded by namedMutex_
    NamedClass* namedLast_ = nullptr;   // guarded by namedMutex_
    std::atomic<bool> namedPending_{false};
    bool applyingCategories_ = false;  // guarded by declarationMutex_
};

}  // namespace ovp::detail

namespace ovp {

// A class's own method tables (guarded by Registry::mutex()).
struct Class::Tables {
    // The methods in effect, by selector.
    detail::TextMap<std::shared_ptr<const detail::MethodEntry>> instanceMethods;
    // Selectors this class has a C++ body for (OVP_IMPL), kept when a category replaces the
    // method: the body still runs when C++ calls land in it.
    detail::TextMap<bool> nativeBodies;
    detail::TextMap<std::shared_ptr<const detail::ClassMethodEntry>> classMethods;
};

}  // namespace ovp
