// Registry: the process-wide store behind Class: every class ever made, the names they are
// published under, the one reader/writer lock that guards names and method tables, and
// which selectors have both C++ and other implementations somewhere (the only case in
// which OVP_REPLACEABLE has anything to look up). Internal to platform/runtime.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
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
