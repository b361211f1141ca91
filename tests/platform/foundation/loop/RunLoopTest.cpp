// The main run loop on a manual clock: timers fire exactly when stepped time reaches
// them and in order, invalidation, the main queue's order (also from other threads),
// delayed blocks, and the background queues' hand-over to the main queue.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RealClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/loop/ThreadPool.h"
#include "platform/foundation/loop/Timer.h"

namespace ovp {
namespace {

// Steps the process-wide main loop by hand and compares the strings that its callbacks append to
// events. SetUp gives the loop a new ManualClock at the start of each test, so time moves only
// through advance unless a test installs a RealClock. Timers and delayed blocks wait for the
// clock, while blocks posted with async wait for the loop to run. The last test needs no loop and
// exercises ThreadPool directly.
class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().reset(std::make_shared<ManualClock>()); }
    // Drops whatever a test left queued, since the recording blocks hold a pointer to this
    // fixture.
    void TearDown() override { RunLoop::main().reset(nullptr); }

    RunLoop& loop() { return RunLoop::main(); }
    // Records "name@seconds" when called.
    std::function<void()> record(const std::string& name) {
        // Keeps the first four characters of the time, so 0.25, printed as 0.250000, is recorded
        // as 0.25. This gives two decimals only below ten seconds.
        return [this, name] { events.push_back(name + "@" + std::to_string(loop().now()).substr(0, 4)); };
    }
    Timer::Block recordTimer(const std::string& name) {
        return [this, name](Timer&) { events.push_back(name + "@" + std::to_string(loop().now()).substr(0, 4)); };
    }

    std::vector<std::string> events;
};

TEST_F(RunLoopTest, SteppingFiresExactlyTheTimersDueInOrder) {
    auto late = Timer::scheduledTimerWithTimeInterval(0.7, false, recordTimer("late"));
    auto first = Timer::scheduledTimerWithTimeInterval(0.5, false, recordTimer("a"));
    auto second = Timer::scheduledTimerWithTimeInterval(0.5, false, recordTimer("b"));
    auto early = Timer::scheduledTimerWithTimeInterval(0.2, false, recordTimer("early"));
    auto repeating = Timer::scheduledTimerWithTimeInterval(0.25, true, recordTimer("r"));
    DispatchQueue::main().after(0.5, record("after"));

    struct Step { double seconds; std::vector<std::string> expected; };
    // The steps add up: the clock stands at 0, 0.1999, 0.2, 0.5 and finally 1.0.
    const Step steps[] = {
        {0.0, {}},
        {0.1999, {}},
        // At 0.5 the one-shots come first (scheduled earlier); the repeating timer was
        // re-armed at 0.25, after them.
        {0.0001, {"early@0.20"}},
        {0.3, {"r@0.25", "a@0.50", "b@0.50", "after@0.50", "r@0.50"}},
        {0.5, {"late@0.70", "r@0.75", "r@1.00"}},
    };
    for (const auto& step : steps) {
        events.clear();
        // One step may cross several due times. Each callback sees the clock at its own due time,
        // which is why 0.25 is recorded within the step that ends at 0.5.
        loop().advance(step.seconds);
        EXPECT_EQ(events, step.expected) << "after a step of " << step.seconds;
    }
    // A one-shot timer becomes invalid by firing; a repeating one stays valid until it is
    // invalidated.
    EXPECT_FALSE(first->isValid());
    EXPECT_TRUE(repeating->isValid());
    repeating->invalidate();
    events.clear();
    loop().advance(10);
    EXPECT_TRUE(events.empty());
}

TEST_F(RunLoopTest, InvalidatedTimersNeverFireAndReleaseTheirBlock) {
    auto captured = std::make_shared<int>(0);
    auto timer = Timer::scheduledTimerWithTimeInterval(0.5, false, [captured, this](Timer&) { events.push_back("x"); });
    // One reference is held here and one by the timer's block.
    EXPECT_EQ(captured.use_count(), 2);
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    // The block is released on invalidation, even though the timer object itself is still held
    // here.
    EXPECT_EQ(captured.use_count(), 1);
    timer->invalidate();  // twice is harmless

    // A repeating timer that stops itself from its block.
    int firings = 0;
    auto selfStopping = Timer::scheduledTimerWithTimeInterval(0.1, true, [&](Timer& self) {
        // The step of one second has room for more firings, so the count stays at 3 only if
        // invalidation takes effect at once.
        if (++firings == 3) self.invalidate();
    });
    loop().advance(1.0);
    EXPECT_EQ(firings, 3);
    EXPECT_FALSE(selfStopping->isValid());
    EXPECT_TRUE(events.empty());

    // A one-shot timer that the loop alone holds fires once and is then let go.
    auto held = std::make_shared<int>(0);
    // Only a weak pointer is kept, so the timer is still alive on the next line because the loop
    // owns it.
    std::weak_ptr<Timer> weakTimer = Timer::scheduledTimerWithTimeInterval(0.5, false, [held](Timer&) {});
    EXPECT_FALSE(weakTimer.expired());
    loop().advance(0.5);
    EXPECT_TRUE(weakTimer.expired());
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(RunLoopTest, ReplacingATimerDebouncesABurst) {
    // The pattern of a debounced post: each change replaces the pending timer.
    std::shared_ptr<Timer> pending;
    auto change = [&] {
        // Letting go of the pointer would not be enough, because the loop keeps a scheduled timer
        // alive and would still fire it.
        if (pending) pending->invalidate();
        pending = Timer::scheduledTimerWithTimeInterval(0.5, false, recordTimer("post"));
    };
    change();
    loop().advance(0.2);
    change();
    loop().advance(0.2);
    change();
    // The changes came at 0, 0.2 and 0.4, so the last timer is due at 0.9; this step stops at
    // 0.8999.
    loop().advance(0.4999);
    EXPECT_TRUE(events.empty());
    loop().advance(0.0001);
    EXPECT_EQ(events, std::vector<std::string>{"post@0.90"});
}

TEST_F(RunLoopTest, MainQueueRunsInOrderAndWorkPostedWhileRunningWaitsItsTurn) {
    DispatchQueue::main().async([&] {
        events.push_back("a");
        // b is already in the queue when this block runs, so c comes after it.
        DispatchQueue::main().async(record("c"));
        loop().performOnNextTurn(record("d"));
    });
    DispatchQueue::main().async(record("b"));
    EXPECT_TRUE(events.empty());  // nothing runs inside async
    // The count includes c and d, which were posted while the loop was already running.
    EXPECT_EQ(loop().runUntilIdle(), 4u);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b@0.00", "c@0.00", "d@0.00"}));
    EXPECT_EQ(loop().runUntilIdle(), 0u);
}

TEST_F(RunLoopTest, DelaysAreSteppedNeverSlept) {
    struct Case { double delay; double step; bool ran; };
    // A negative delay is due at once. In floating point 0.1 + 0.2 is slightly more than 0.3, so
    // the last case needs the loop to tolerate rounding.
    const Case cases[] = {{1.0, 0.999, false}, {1.0, 1.0, true}, {0.0, 0.0, true}, {-5.0, 0.0, true},
                          {0.1 + 0.2, 0.3, true}};
    for (const auto& c : cases) {
        // Starts each case at time zero and drops a block that did not run, which would otherwise
        // refer to the previous case's ran.
        loop().reset(std::make_shared<ManualClock>());
        bool ran = false;
        DispatchQueue::main().after(c.delay, [&] { ran = true; });
        loop().advance(c.step);
        EXPECT_EQ(ran, c.ran) << "delay " << c.delay << ", step " << c.step;
    }
}

TEST_F(RunLoopTest, ResetDropsPendingWorkAndInvalidatesTimers) {
    auto timer = Timer::scheduledTimerWithTimeInterval(0.1, true, recordTimer("t"));
    DispatchQueue::main().async(record("block"));
    loop().reset(std::make_shared<ManualClock>());
    // Enough time for the repeating timer to fire many times if the reset had kept it.
    loop().advance(1.0);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, WorkFromOtherThreadsArrivesInEachThreadsOrder) {
    constexpr int kThreads = 4;
    constexpr int kBlocks = 500;
    // Filled only by blocks on the main thread, so the lists need no lock.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> total{0};
    std::vector<std::thread> posters;
    for (int thread = 0; thread < kThreads; ++thread) {
        posters.emplace_back([&, thread] {
            for (int i = 0; i < kBlocks; ++i) {
                // thread and i are captured by value, because both change or go away before the
                // block runs.
                DispatchQueue::main().async([&, thread, i] {
                    EXPECT_TRUE(loop().isMainThread());
                    seen[thread].push_back(i);
                    ++total;
                });
            }
        });
    }
    EXPECT_TRUE(loop().runUntil([&] { return total == kThreads * kBlocks; }, 60));
    for (auto& poster : posters) poster.join();
    // Order is promised within one thread's posts only; how the threads interleave is left open.
    for (const auto& numbers : seen) {
        ASSERT_EQ(numbers.size(), static_cast<size_t>(kBlocks));
        for (int i = 0; i < kBlocks; ++i) EXPECT_EQ(numbers[i], i);
    }
}

TEST_F(RunLoopTest, BackgroundWorkHandsItsResultToTheMainQueue) {
    std::atomic<bool> ranInBackground{false};
    std::string result;
    for (auto priority : {QueuePriority::Default, QueuePriority::High}) {
        DispatchQueue::global(priority).async([&] {
            ranInBackground = !loop().isMainThread() && DispatchQueue::global().isCurrent();
            DispatchQueue::main().async([&] { result += loop().isMainThread() ? "main;" : "other;"; });
        });
        // Once this returns, the background block has finished and its main queue block is waiting
        // but has not run.
        DispatchQueue::waitForBackgroundWork();
        EXPECT_TRUE(ranInBackground);
        const size_t before = result.size();
        loop().runUntilIdle();
        // The text "main;" has five characters, so exactly one block was handed over.
        EXPECT_EQ(result.size(), before + 5);  // handed over only when the loop runs
    }
    EXPECT_EQ(result, "main;main;");
}

TEST_F(RunLoopTest, RealClockTimersFireWhileTheLoopWaits) {
    loop().reset(std::make_shared<RealClock>());
    int firings = 0;
    auto timer = Timer::scheduledTimerWithTimeInterval(0.01, true, [&](Timer&) { ++firings; });
    // Real time has to pass here, so the condition asks for at least three firings and not an
    // exact number.
    EXPECT_TRUE(loop().runUntil([&] { return firings >= 3; }, 60));
    timer->invalidate();

    // stop() from another thread ends run().
    std::thread stopper([&] { DispatchQueue::main().async([&] { loop().stop(); }); });
    loop().run();
    stopper.join();
}

TEST(ThreadPool, HighPriorityWorkIsTakenFirst) {
    // With a single worker, the order in which tasks are taken is also the order in which they
    // finish.
    ThreadPool pool(1);
    std::mutex gateMutex;
    // Locked before the first task is submitted, so that task has to block on it.
    std::unique_lock gate(gateMutex);
    std::vector<std::string> order;
    std::mutex orderMutex;
    auto note = [&](std::string name) {
        return [&, name] {
            std::lock_guard lock(orderMutex);
            order.push_back(name);
        };
    };
    std::atomic<bool> started{false};
    pool.submit(0, [&] {
        started = true;
        std::lock_guard wait(gateMutex);  // holds the only worker until the gate opens
    });
    while (!started) std::this_thread::yield();
    // Queued only after the first task has started; otherwise a high priority task could overtake
    // it and the worker would not be held.
    pool.submit(0, note("default 1"));
    pool.submit(1, note("high 1"));
    pool.submit(0, note("default 2"));
    pool.submit(1, note("high 2"));
    // All four tasks are waiting by now, so the worker has to choose by priority first and by
    // order of submission second.
    gate.unlock();
    pool.waitUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"high 1", "high 2", "default 1", "default 2"}));
}

}  // namespace
}  // namespace ovp
