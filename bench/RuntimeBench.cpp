// Runtime costs: messages by name (own and inherited methods, unknown selectors), class
// lookup and creation by name, and the OVP_REPLACEABLE guard before and after a category
// replaced a C++ body, one thread and several.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/runtime/Runtime.h"

namespace ovp {
namespace {

// Times calls by name, and guarded direct calls, on a chain of five classes. BenchBase alone
// registers methods, and the four subclasses add nothing, so a message to a BenchLevel4 object has
// to find its method in the base. The later benchmarks install categories on the middle classes of
// the same chain. These stay for the rest of the process, so a benchmark's place in the
// registration order decides which replacements it runs with.
class BenchBase : public Object {
    OVP_CLASS(BenchBase, Object)
    virtual int64_t add(int64_t amount) { return total += amount; }
    virtual int64_t guarded(int64_t amount) {
        // Stands before the addition, so a replacement can take over before total changes. The
        // string has to match the name registered for guarded below.
        OVP_REPLACEABLE(int64_t, "guarded:", amount);
        return total += amount;
    }
    int64_t total = 0;
};
OVP_DEFINE_CLASS(BenchBase) { builder.method("add:", OVP_IMPL(add)).method("guarded:", OVP_IMPL(guarded)); }

class BenchLevel1 : public BenchBase {
    OVP_CLASS(BenchLevel1, BenchBase)
};
// Empty on purpose: with no method here or in the next three, "add:" is found four steps above
// BenchLevel4.
OVP_DEFINE_CLASS(BenchLevel1) {}
class BenchLevel2 : public BenchLevel1 {
    OVP_CLASS(BenchLevel2, BenchLevel1)
};
OVP_DEFINE_CLASS(BenchLevel2) {}
class BenchLevel3 : public BenchLevel2 {
    OVP_CLASS(BenchLevel3, BenchLevel2)
};
OVP_DEFINE_CLASS(BenchLevel3) {}
class BenchLevel4 : public BenchLevel3 {
    OVP_CLASS(BenchLevel4, BenchLevel3)
};
OVP_DEFINE_CLASS(BenchLevel4) {}

void BM_PerformOwnMethod(benchmark::State& state) {
    auto object = std::make_shared<BenchBase>();
    for (auto _ : state) benchmark::DoNotOptimize(object->performSelector("add:", 1));
}
BENCHMARK(BM_PerformOwnMethod);

void BM_PerformMethodFourClassesUp(benchmark::State& state) {
    auto object = std::make_shared<BenchLevel4>();
    for (auto _ : state) benchmark::DoNotOptimize(object->performSelector("add:", 1));
}
BENCHMARK(BM_PerformMethodFourClassesUp);

void BM_PerformUnknownSelector(benchmark::State& state) {
    auto object = std::make_shared<BenchLevel4>();
    // No class in this chain registers this selector, so each pass measures a miss from the
    // deepest class.
    for (auto _ : state)
        benchmark::DoNotOptimize(object->performSelector("setSegmentedSliderTrackColor:", 1));
}
BENCHMARK(BM_PerformUnknownSelector);

void BM_RespondsToSelector(benchmark::State& state) {
    auto object = std::make_shared<BenchLevel4>();
    for (auto _ : state) benchmark::DoNotOptimize(object->respondsToSelector("add:"));
}
BENCHMARK(BM_RespondsToSelector);

void BM_ClassNamed(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Class::named("BenchLevel4"));
}
BENCHMARK(BM_ClassNamed);

void BM_CreateInstanceByName(benchmark::State& state) {
    // The template argument is the base type while the name picks the subclass. The result is a
    // temporary, so its release is timed too.
    for (auto _ : state) benchmark::DoNotOptimize(Class::createNamed<BenchBase>("BenchLevel4"));
}
BENCHMARK(BM_CreateInstanceByName);

void BM_AssociatedValueReadWrite(benchmark::State& state) {
    auto object = std::make_shared<BenchBase>();
    for (auto _ : state) {
        // Only the first pass adds the key; later passes overwrite it.
        object->setAssociatedValue("ovp_tintColor", 1);
        benchmark::DoNotOptimize(object->associatedValue("ovp_tintColor"));
    }
}
BENCHMARK(BM_AssociatedValueReadWrite);

// Registered in this order on purpose: the guard's fast path holds only until the first
// category stands in for a C++ body anywhere in the process.
void BM_GuardedCallBeforeAnyReplacement(benchmark::State& state) {
    auto object = std::make_shared<BenchLevel4>();
    for (auto _ : state) benchmark::DoNotOptimize(object->guarded(1));
}
BENCHMARK(BM_GuardedCallBeforeAnyReplacement);

void BM_GuardedCallOtherSelectorReplaced(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count. The
    // static initializer runs once per process, so the categories don't pile up.
    static const bool installed = [] {
        category<BenchLevel1>().method("add:", [](BenchLevel1& self, const Method& previous, int64_t amount) {
            return previous(self, amount);
        });
        return true;
    }();
    benchmark::DoNotOptimize(installed);
    auto object = std::make_shared<BenchLevel4>();
    for (auto _ : state) benchmark::DoNotOptimize(object->guarded(1));
}
BENCHMARK(BM_GuardedCallOtherSelectorReplaced);

void BM_GuardedCallReplaced(benchmark::State& state) {
    static const bool installed = [] {
        // BenchLevel2 lies between the object's class and BenchBase, so the replacement applies to
        // a BenchLevel4 object. It forwards to previous, so its cost comes on top of the earlier
        // method's.
        category<BenchLevel2>().method("guarded:", [](BenchLevel2& self, const Method& previous,
                                                      int64_t amount) { return previous(self, amount); });
        return true;
    }();
    benchmark::DoNotOptimize(installed);
    auto object = std::make_shared<BenchLevel4>();
    for (auto _ : state) benchmark::DoNotOptimize(object->guarded(1));
}
BENCHMARK(BM_GuardedCallReplaced);

void BM_PerformFromThreads(benchmark::State& state) {
    // Each benchmark thread runs this function itself and gets its own object; only the class data
    // is shared.
    auto object = std::make_shared<BenchLevel4>();
    for (auto _ : state) benchmark::DoNotOptimize(object->performSelector("respondsToSelector:", "add:"));
}
BENCHMARK(BM_PerformFromThreads)->Threads(1)->Threads(6);

}  // namespace
}  // namespace ovp
