// Timer: the NSTimer stand-in. A one-shot or repeating timer on the main run loop that
// calls its block when it comes due and can be invalidated at any time. The run loop
// holds a scheduled timer (and so everything its block captures) until the timer fires
// for the last time or is invalidated; invalidation releases the block.
#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/loop/Clock.h"

namespace ovp {

class RunLoop;

class Timer {
public:
    using Block = std::function<void(Timer& timer)>;

    // scheduledTimerWithTimeInterval:repeats:block: on the main run loop. The first
    // firing is `interval` seconds from now; a repeating timer then fires every
    // `interval` seconds (at least 0.1 ms apart, as Foundation does).
    static std::shared_ptr<Timer> scheduledTimerWithTimeInterval(double interval, bool repeats, Block block);

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Stops the timer for good and releases its block. Safe from any thread and from
    // inside the timer's own block.
    void invalidate();
    // True until the timer is invalidated or, when it does not repeat, has fired.
    bool isValid() const;

    double timeInterval() const { return secondsFromDuration(interval_); }
    bool repeats() const { return repeats_; }

private:
    friend class RunLoop;
    struct Private {};

public:
    Timer(Private, RunLoop& loop, Nanoseconds interval, bool repeats, Block block);

private:
    RunLoop& loop_;
    const Nanoseconds interval_;
    const bool repeats_;
    // The fields below are guarded by the run loop's lock.
    std::shared_ptr<Block> block_;  // shared so that a firing survives invalidation from inside
    bool valid_ = true;
    bool scheduled_ = false;
    Nanoseconds fireTime_{0};
    uint64_t sequence_ = 0;
};

}  // namespace ovp
