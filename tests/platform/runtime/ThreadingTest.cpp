// Registration and lookups from several threads at once: classes defined, categories
// added, methods performed and associated values set concurrently all land, and nothing
// is lost.
// The registry keeps what a test adds for the life of the process (classes are never
// removed), so each test adds to classes of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace ovp {
namespace {

class ThreadingCounter : public Object {
    OVP_CLASS(ThreadingCounter, Object)
    int64_t bump() { return ++count; }
    std::atomic<int64_t> count{0};
};
OVP_DEFINE_CLASS(ThreadingCounter) { builder.method("bump", OVP_IMPL(bump)); }

TEST(RuntimeThreading, ConcurrentRegistrationAndLookups) {
    constexpr int kThreads = 6;
    constexpr int kClassesPerThread = 40;
    auto shared = std::make_shared<ThreadingCounter>();
    std::atomic<int> found{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([thread, &shared, &found] {
            for (int index = 0; index < kClassesPerThread; ++index) {
                const std::string name =
                    "ThreadingClass" + std::to_string(thread) + "_" + std::to_string(index);
                Class* defined = Class::define(name, Class::of<ThreadingCounter>());
                if (!defined) continue;
                defined->setMethod("index", [index](Object&, Arguments) { return Value(index); });
                category<ThreadingCounter>().method("touch" + std::to_string(thread),
                                                    [](ThreadingCounter&) { return 1; });
                shared->performSelector("bump");
                shared->setAssociatedValue("thread" + std::to_string(thread), index);
                // Look up what another thread may be defining right now.
                const std::string other =
                    "ThreadingClass" + std::to_string((thread + 1) % kThreads) + "_" + std::to_string(index);
                if (Class* peer = Class::named(other)) peer->instancesRespondToSelector("index");
                if (auto instance = Class::createNamed<ThreadingCounter>(name)) {
                    if (instance->performSelector("index").integerValue() == index) ++found;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(found.load(), kThreads * kClassesPerThread);
    EXPECT_EQ(shared->count.load(), kThreads * kClassesPerThread);
    for (int thread = 0; thread < kThreads; ++thread) {
        EXPECT_TRUE(shared->respondsToSelector("touch" + std::to_string(thread)));
        EXPECT_EQ(shared->associatedValue("thread" + std::to_string(thread)).integerValue(),
                  kClassesPerThread - 1);
        EXPECT_NE(Class::named("ThreadingClass" + std::to_string(thread) + "_0"), nullptr);
    }
}

}  // namespace
}  // namespace ovp
