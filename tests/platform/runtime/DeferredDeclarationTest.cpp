// A class's methods go in on first use and categories wait until the runtime is next used:
// nothing runs for classes a program never touches, yet every question sees the class's own
// declaration first and the categories after it, in the order they were added.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace ovp {
namespace {

std::atomic<int> gBaseDeclarations{0};
std::atomic<int> gChildDeclarations{0};

class DeferredBase : public Object {
    OVP_CLASS(DeferredBase, Object)
    virtual std::string label() const { return "base"; }
};
OVP_DEFINE_CLASS(DeferredBase) {
    ++gBaseDeclarations;
    builder.method("label", OVP_IMPL(label));
}

class DeferredChild : public DeferredBase {
    OVP_CLASS(DeferredChild, DeferredBase)
    std::string label() const override { return "child"; }
};
OVP_DEFINE_CLASS(DeferredChild) {
    ++gChildDeclarations;
    builder.method("label", OVP_IMPL(label));
}

// Categories added before main, before anything used their class: they must land after the
// class's own methods and in this order.
const bool gCategoriesAdded = [] {
    category<DeferredChild>().method("label", [](const DeferredChild& self, const Method& previous) {
        return "first(" + previous(const_cast<DeferredChild&>(self)).stringValue() + ")";
    });
    category<DeferredChild>().method("label", [](const DeferredChild& self, const Method& previous) {
        return "second(" + previous(const_cast<DeferredChild&>(self)).stringValue() + ")";
    });
    return true;
}();

class DeferredUntouched : public Object {
    OVP_CLASS(DeferredUntouched, Object)
};
std::atomic<int> gUntouchedDeclarations{0};
OVP_DEFINE_CLASS(DeferredUntouched) { ++gUntouchedDeclarations; }

TEST(RuntimeDeferredDeclaration, ANamedClassDeclaresOnFirstUseOnly) {
    ASSERT_TRUE(gCategoriesAdded);
    EXPECT_NE(Class::named("DeferredUntouched"), nullptr);
    EXPECT_EQ(gUntouchedDeclarations.load(), 0) << "finding a class by name runs nothing";

    Class* untouched = Class::named("DeferredUntouched");
    EXPECT_FALSE(untouched->instancesRespondToSelector("label"));
    EXPECT_FALSE(untouched->instancesRespondToSelector("anything"));
    EXPECT_NE(untouched->createInstance(), nullptr);
    EXPECT_EQ(gUntouchedDeclarations.load(), 1) << "declared once, however often it is asked";
}

TEST(RuntimeDeferredDeclaration, CategoriesFollowTheDeclarationInTheirOrder) {
    auto child = Class::createNamed<DeferredChild>("DeferredChild");
    ASSERT_NE(child, nullptr);
    // The second category replaced the first, which replaced the class's own body.
    EXPECT_EQ(child->performSelector("label").stringValue(), "second(first(child))");
    EXPECT_EQ(gBaseDeclarations.load(), 1);
    EXPECT_EQ(gChildDeclarations.load(), 1);
    // The base class is untouched by categories on its subclass.
    EXPECT_EQ(std::make_shared<DeferredBase>()->performSelector("label").stringValue(), "base");
}

TEST(RuntimeDeferredDeclaration, ACategoryAddedNowIsSeenByTheNextQuestion) {
    category<DeferredBase>().method("deferredNow", [](const DeferredBase&) { return 42; });
    EXPECT_TRUE(Class::named("DeferredChild")->instancesRespondToSelector("deferredNow"));
    EXPECT_EQ(std::make_shared<DeferredChild>()->performSelector("deferredNow").intValue(), 42);
    category<DeferredBase>().classMethod("deferredClassNow", [] { return 7; });
    EXPECT_EQ(Class::of<DeferredChild>()->performSelector("deferredClassNow").intValue(), 7);
}

class DeferredRaced : public Object {
    OVP_CLASS(DeferredRaced, Object)
    int value() const { return 5; }
};
std::atomic<int> gRacedDeclarations{0};
OVP_DEFINE_CLASS(DeferredRaced) {
    ++gRacedDeclarations;
    // Long enough for the other threads to arrive while it runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    builder.method("value", OVP_IMPL(value));
}

TEST(RuntimeDeferredDeclaration, ThreadsArrivingTogetherSeeOneWholeDeclaration) {
    Class* raced = Class::named("DeferredRaced");
    ASSERT_NE(raced, nullptr);
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            if (raced->createInstance()->performSelector("value").intValue() == 5) ++answered;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(answered.load(), 8);
    EXPECT_EQ(gRacedDeclarations.load(), 1);
}

}  // namespace
}  // namespace ovp
