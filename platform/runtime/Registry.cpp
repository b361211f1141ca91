// Registry: where every runtime class lives, under one reader/writer lock.
#include "platform/runtime/Registry.h"

#include <utility>

namespace ovp::detail {

Registry& Registry::shared() {
    static Registry* const registry = new Registry();  // intentionally never freed
    return *registry;
}

Class* Registry::adopt(std::unique_ptr<Class> runtimeClass) {
    // The vector owns the classes through unique_ptr, so its growth moves only the pointers and
    // the raw Class* handed out stays valid.
    classes_.push_back(std::move(runtimeClass));
    return classes_.back().get();
}

bool Registry::publish(Class* runtimeClass) {
    // emplace leaves an existing name alone, so the first class published under a name keeps it.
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
    // Each selector is counted once, when its second kind arrives. A native "description" leaves
    // the count at 0, a category's version makes it 1, and a further category finds both flags set
    // and adds nothing.
    if (!overlappedBefore && use.native && use.other)
        overlappingSelectors_.fetch_add(1, std::memory_order_release);
}

}  // namespace ovp::detail
