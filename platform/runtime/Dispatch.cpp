// Dispatch: method lookup up the superclass chain, calls with the running-body record, and
// the decision OVP_REPLACEABLE asks for (run the C++ body, or the category standing in).
#include "platform/runtime/Dispatch.h"

#include <mutex>
#include <shared_mutex>

#include "platform/runtime/Class.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Registry.h"

namespace ovp::detail {
namespace {

thread_local const DispatchScope* tCurrentScope = nullptr;

}  // namespace

DispatchScope::DispatchScope(const Object& runningObject, std::string_view runningSelector,
                             const Class* bodyOwner, Kind scopeKind)
    : object(&runningObject),
      selector(runningSelector),
      owner(bodyOwner),
      kind(scopeKind),
      previous_(tCurrentScope) {
    tCurrentScope = this;
}

DispatchScope::~DispatchScope() { tCurrentScope = previous_; }

const DispatchScope* DispatchScope::current() { return tCurrentScope; }

std::shared_ptr<const MethodEntry> Dispatch::findInstanceMethod(const Class* from,
                                                                std::string_view selector) {
    if (from) from->ensureDeclared();
    std::shared_lock lock(Registry::shared().mutex());
    for (const Class* runtimeClass = from; runtimeClass; runtimeClass = runtimeClass->superclass_) {
        const auto& table = runtimeClass->tables_->instanceMethods;
        if (auto found = table.find(selector); found != table.end()) return found->second;
    }
    return nullptr;
}

std::shared_ptr<const ClassMethodEntry> Dispatch::findClassMethod(const Class* from,
                                                                  std::string_view selector) {
    if (from) from->ensureDeclared();
    std::shared_lock lock(Registry::shared().mutex());
    for (const Class* runtimeClass = from; runtimeClass; runtimeClass = runtimeClass->superclass_) {
        const auto& table = runtimeClass->tables_->classMethods;
        if (auto found = table.find(selector); found != table.end()) return found->second;
    }
    return nullptr;
}

Value Dispatch::call(const MethodEntry& entry, Object& self, Arguments arguments) {
    // A virtual call needs no record: the body it lands in is the object's C++ final
    // override, whose OVP_REPLACEABLE finds this native entry first and runs.
    return entry.call(self, arguments);
}

Value Dispatch::callDirect(const MethodEntry& entry, Object& self, Arguments arguments) {
    if (!entry.native) return entry.direct(self, arguments);
    DispatchScope scope(self, entry.selector, entry.owner, DispatchScope::Kind::Direct);
    return entry.direct(self, arguments);
}

bool Dispatch::replacementsPossible() {
    Registry& registry = Registry::shared();
    if (registry.categoriesPending()) {
        // A waiting category may be the one that makes a replacement possible.
        std::lock_guard lock(registry.declarationMutex());
        registry.applyPendingCategories();
    }
    return registry.replacementsPossible();
}

std::shared_ptr<const MethodEntry> Dispatch::standIn(const Object& self, const Class* bodyClass,
                                                     std::string_view selector) {
    // What the method is when looked up from `from`, if that is not a C++ body.
    auto nonNativeFrom = [selector](const Class* from) -> std::shared_ptr<const MethodEntry> {
        std::shared_ptr<const MethodEntry> entry = findInstanceMethod(from, selector);
        return entry && !entry->native ? entry : nullptr;
    };
    // The runtime called exactly this body (a category calling through, a Method): it runs.
    // A body calling its own selector on the same object finds its own Body scope on top
    // instead, and makes a fresh call.
    const DispatchScope* running = DispatchScope::current();
    if (running && running->kind == DispatchScope::Kind::Direct && running->object == &self &&
        running->selector == selector && running->owner == bodyClass) {
        return nullptr;
    }
    // A fresh C++ call. If a class below this body's registered a C++ body for the object
    // (even one a category has since replaced), this body is not the C++ final override and
    // runs as super of it: resolve from here. Otherwise this body is the final override and
    // the call takes the object's first entry.
    std::shared_ptr<const MethodEntry> first;
    const Class* nearestBody = nullptr;
    if (const Class* objectClass = self.objectClass()) objectClass->ensureDeclared();
    {
        std::shared_lock lock(Registry::shared().mutex());
        for (const Class* runtimeClass = self.objectClass(); runtimeClass && !nearestBody;
             runtimeClass = runtimeClass->superclass_) {
            const Class::Tables& tables = *runtimeClass->tables_;
            if (!first) {
                if (auto found = tables.instanceMethods.find(selector); found != tables.instanceMethods.end()) {
                    first = found->second;
                }
            }
            if (tables.nativeBodies.find(selector) != tables.nativeBodies.end()) nearestBody = runtimeClass;
        }
    }
    if (nearestBody && nearestBody != bodyClass && nearestBody->isSubclassOfClass(bodyClass)) {
        return nonNativeFrom(bodyClass);
    }
    return first && !first->native ? first : nullptr;
}

}  // namespace ovp::detail
