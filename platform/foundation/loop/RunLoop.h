// RunLoop: the main run loop. It runs, in one order, the main queue's blocks, the
// deferred "next turn" steps and the timers, all on the thread that runs the loop (the
// main thread). Its clock is injectable: the host runs on the real clock, tests install
// a ManualClock and call advance(seconds), which steps time to each due moment in turn
// and so fires exactly the timers due by then, in order.
//
// Order: every piece of work has a due time and a sequence number taken when it was
// posted or (for a repeating timer) re-armed; work runs by due time, then by sequence.
// Work posted from any thread is stamped under one lock from a monotonic clock, so the
// blocks one thread posts run in the order it posted them. Work posted while the loop
// is running runs on a later pass, never in the pass that posted it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>

#include "platform/foundation/loop/Clock.h"
#include "platform/foundation/loop/Timer.h"

namespace ovp {

class RunLoop {
public:
    using Block = std::function<void()>;

    // The process's main run loop; it starts on the real clock. It is never destroyed,
    // so work posted while the process exits does not touch a dead loop.
    static RunLoop& main();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Drops every pending block, invalidates every timer and installs the clock (a
    // RealClock when null). Hosts and tests call it before they start.
    void reset(std::shared_ptr<Clock> clock);
    std::shared_ptr<Clock> clock() const;
    // The clock's time, in seconds.
    double now() const;

    // Runs the block on the loop `seconds` from now; 0 means the next turn of the loop
    // (performSelector:withObject:afterDelay:). Safe from any thread.
    void performAfterDelay(double seconds, Block block);
    void performOnNextTurn(Block block) { performAfterDelay(0, std::move(block)); }
    // A timer on this loop (see Timer).
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Block block);

    // The running operations are for the thread that acts as the main thread; they may
    // be nested (a block may run the loop). Each returns how many blocks and timer
    // firings it ran.
    //
    // Runs everything due now, including what that work posts for now, until nothing
    // due is left; never waits.
    size_t runUntilIdle();
    // Runs the loop for `seconds` of real time, sleeping between pieces of work. With a
    // manual clock, only posted work comes due while it waits.
    size_t runFor(double seconds);
    // Runs the loop until the condition holds (checked after each piece of work) or
    // `timeoutSeconds` of real time have passed; gives the condition's last answer.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds);
    // With a manual clock: moves time forward by `seconds`, stopping at each due time on
    // the way to run what is due then, and ends at exactly now + seconds after running
    // what is due at that moment. With the real clock it is runFor(seconds).
    size_t advance(double seconds);
    // Runs until stop() is called.
    size_t run();
    // Ends the current (or the next) run()/runFor()/runUntil(). Safe from any thread.
    void stop();

    // True on the thread that last ran the loop (at first, the thread that created it).
    bool isMainThread() const;

private:
    friend class Timer;
    RunLoop();

    struct Key {
        Nanoseconds due;
        uint64_t sequence;
        auto operator<=>(const Key&) const = default;
    };
    using Entry = std::variant<Block, std::shared_ptr<Timer>>;

    void post(Nanoseconds delay, Block block);
    void armTimer(const std::shared_ptr<Timer>& timer, Nanoseconds fireTime);  // lock held
    void invalidateTimer(Timer& timer);
    bool timerIsValid(const Timer& timer) const;
    // One pass: what was due at its start and posted before it. Returns the count.
    size_t runPass();
    size_t runWaiting(Nanoseconds realDuration, const std::function<bool()>* condition, bool* satisfied);
    void becomeMainThread();

    mutable std::mutex mutex_;
    std::condition_variable wakeup_;
    std::shared_ptr<Clock> clock_;
    std::map<Key, Entry> pending_;
    uint64_t nextSequence_ = 0;
    uint64_t generation_ = 0;  // bumped by every post, so a waiting loop wakes
    bool stopRequested_ = false;
    std::thread::id mainThread_;
};

}  // namespace ovp
