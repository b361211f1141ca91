// Registry: where every runtime class lives, under one reader/writer lock.
#include "platform/runtime/Registry.h"

#include <utility>

namespace ovp::detail {

// Stores the process's classes and runs deferred work in two stages. Constructors of NamedClass
// objects link themselves into a list that makeNamedClasses drains, while deferCategory queues
// callbacks that applyPendingCategories runs first in, first out. Both stages run under the
// recursive declarationMutex_, and atomic flags and counts let readers check for waiting work
// without a lock.
Registry& Registry::shared() {
    static Registry* const registry = new Registry();  // intentionally never freed
    return *registry;
}

Class* Registry::adopt(std::unique_ptr<Class> runtimeClass) {
    classes_.push_back(std::move(runtimeClass));
    // The raw pointer stays valid as classes_ grows, since reallocation moves the unique_ptrs and
    // not the classes.
    return classes_.back().get();
}

bool Registry::publish(Class* runtimeClass) {
    // emplace never overwrites, so the first class published under a name keeps it.
    return byName_.emplace(runtimeClass->name(), runtimeClass).second;
}

Class* Registry::find(std::string_view name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

void Registry::noteImplementation(std::string_view selector, bool native) {
    auto found = selectorUse_.find(selector);
    if (found == selectorUse_.end()) found = selectorUse_.emplace(std::string(selector), SelectorUse{}).first;
    SelectorUse& use = found->second;
    const bool overlappedBefore = use.native && use.other;
    (native ? use.native : use.other) = true;
    // Counts a selector once, on the call that completes the pair: native, native, other adds 1,
    // and later calls add nothing.
    if (!overlappedBefore && use.native && use.other)
        overlappingSelectors_.fetch_add(1, std::memory_order_release);
}

void Registry::noteNamedClass(NamedClass* named) {
    std::lock_guard lock(namedMutex_);
    (namedLast_ ? namedLast_->next : namedFirst_) = named;
    namedLast_ = named;
    namedPending_.store(true, std::memory_order_release);
}

void Registry::makeNamedClasses() {
    // Held while they are made, so that a lookup on another thread waits for all of them.
    std::lock_guard making(declarationMutex_);
    for (;;) {
        NamedClass* first = nullptr;
        {
            std::lock_guard lock(namedMutex_);
            first = namedFirst_;
            // Detaches the whole list so that make() runs without namedMutex_, which
            // noteNamedClass needs; the next pass picks up late arrivals.
            namedFirst_ = namedLast_ = nullptr;
            if (!first) {
                // Cleared under namedMutex_, so a concurrent noteNamedClass cannot have its true
                // overwritten.
                namedPending_.store(false, std::memory_order_release);
                return;
            }
        }
        for (NamedClass* named = first; named;) {
            NamedClass* next = named->next;  // read first: making may note more
            named->make();
            named = next;
        }
    }
}

NamedClass::NamedClass(Class* (*makeClass)()) : make(makeClass) { Registry::shared().noteNamedClass(this); }

void Registry::deferCategory(std::function<void()> apply) {
    std::lock_guard lock(declarationMutex_);
    pendingCategories_.push_back(std::move(apply));
    pendingCount_.store(pendingCategories_.size(), std::memory_order_release);
}

void Registry::applyPendingCategories() {
    if (applyingCategories_ || declarationsRunning_ > 0) return;
    struct Applying {
        Registry& registry;
        explicit Applying(Registry& owner) : registry(owner) { registry.applyingCategories_ = true; }
        ~Applying() {
            registry.applyingCategories_ = false;
            // Runs even if a category throws, so those still queued stay visible as pending.
            registry.pendingCount_.store(registry.pendingCategories_.size(), std::memory_order_release);
        }
    } applying(*this);
    while (!pendingCategories_.empty()) {
        std::function<void()> apply = std::move(pendingCategories_.front());
        pendingCategories_.pop_front();
        apply();  // may queue more; they follow in order
    }
}

}  // namespace ovp::detail
