// A clock that stands still until it is set: tests install it on the main run loop and
// step time with RunLoop::advance(seconds), which fires exactly the timers due by then.
#pragma once

#include <atomic>

#include "platform/foundation/loop/Clock.h"

namespace ovp {

class ManualClock final : public Clock {
public:
    explicit ManualClock(Nanoseconds start = Nanoseconds{0}) : now_(start.count()) {}

    Nanoseconds now() const override { return Nanoseconds{now_.load(std::memory_order_acquire)}; }
    bool isManual() const override { return true; }

    // Moves the clock to the given time. The clock never goes back: an earlier time is
    // refused and false returned.
    bool setNow(Nanoseconds time);

private:
    std::atomic<int64_t> now_;
};

}  // namespace ovp
