// The debounced Darwin notification queue: one post per distinct name, 0.5 seconds after the
// last queueing of a burst, in first-queued order; names without a value change nothing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "src/core/OvPNotificationQueue.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// A manual clock drives the main run loop, so the half-second delay passes only when a test
// advances it. Clock and notification centre are shared by the process, hence the fresh state
// before each test.
class OvPNotificationQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceRoot::setRoot(root.path());
        RunLoop::main().reset(std::make_shared<ManualClock>());
        DarwinNotifyCenter::center().clearPostedNotifications();
    }
    void TearDown() override { RunLoop::main().reset(nullptr); }
    static std::vector<std::string> posted() { return DarwinNotifyCenter::center().postedNotifications(); }
    test::TemporaryFolder root;
};

TEST_F(OvPNotificationQueueTest, ABurstPostsEachNameOnceAfterItsLastChange) {
    using Names = std::vector<std::string>;
    // The posted names are the full list since the case began, not just those added by this step.
    struct Step {
        std::optional<std::string> name;  // queued, then the clock moves on
        double wait;
        Names postedAfter;
    };
    // In the first case A is queued at 0, B at 0.2 and A again at 0.4, which moves the due time to
    // 0.9. At 0.89 nothing is out yet; 0.01 later A and B are posted once each, A first because it
    // was queued first.
    const struct {
        const char* title;
        std::vector<Step> steps;
    } cases[] = {
        {"A B A within 0.4 s",
         {{"A", 0.2, {}}, {"B", 0.2, {}}, {"A", 0.49, {}}, {std::nullopt, 0.01, {"A", "B"}}}},
        {"no name neither posts nor delays", {{"A", 0.3, {}}, {std::nullopt, 0.2, {"A"}}}},
        {"empty name is no name", {{"", 1.0, {}}}},
        {"two bursts", {{"A", 0.5, {"A"}}, {"A", 0.5, {"A", "A"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        DarwinNotifyCenter::center().clearPostedNotifications();
        OvPNotificationQueue queue;
        for (const auto& step : c.steps) {
            if (step.name) queue.queueNotificationIfNecessary(step.name);
            RunLoop::main().advance(step.wait);
            EXPECT_EQ(posted(), step.postedAfter);
        }
        // Once a burst is posted, or when nothing was accepted, there is no list at all, not an
        // empty one.
        EXPECT_FALSE(queue.pendingNames());
    }
}

TEST_F(OvPNotificationQueueTest, QueuedNamesArePostedAfterTheQueueIsGoneAndTheOwnerIsKeptTillThen) {
    auto owner = std::make_shared<int>(1);
    std::weak_ptr<int> watch = owner;
    {
        OvPNotificationQueue queue;
        // The owner goes along with the pending post, which has to keep it alive.
        queue.queueNotificationIfNecessary("com.example.changed", owner);
        ASSERT_TRUE(queue.pendingNames());
        EXPECT_EQ(*queue.pendingNames(), std::vector<std::string>{"com.example.changed"});
    }
    // This drops the test's own reference, so from here on only the pending post can hold the
    // object.
    owner.reset();
    EXPECT_FALSE(watch.expired());
    RunLoop::main().advance(0.5);
    EXPECT_EQ(posted(), std::vector<std::string>{"com.example.changed"});
    // The reference is let go with the post; keeping it longer would leak the owner.
    EXPECT_TRUE(watch.expired());
}

TEST_F(OvPNotificationQueueTest, TheArrayFormQueuesNothing) {
    OvPNotificationQueue queue;
    // Neither the strings, repeated or not, nor the number may reach the queue.
    queue.queueNotificationFromArrayIfNecessary(Array{Value("A"), Value("A"), Value(3)});
    RunLoop::main().advance(1);
    EXPECT_FALSE(queue.pendingNames());
    EXPECT_TRUE(posted().empty());
}

}  // namespace
}  // namespace ovp
