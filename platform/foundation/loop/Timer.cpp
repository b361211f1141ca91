// NSTimer on the main run loop; the scheduling itself lives in RunLoop.
#include "platform/foundation/loop/Timer.h"

#include <algorithm>

#include "platform/foundation/loop/RunLoop.h"

namespace ovp {

namespace {
// Foundation never repeats a timer faster than this.
constexpr Nanoseconds kShortestRepeat{100'000};
}  // namespace

Timer::Timer(Private, RunLoop& loop, Nanoseconds interval, bool repeats, Block block)
    : loop_(loop),
      interval_(repeats ? std::max(interval, kShortestRepeat) : interval),
      repeats_(repeats),
      block_(std::make_shared<Block>(std::move(block))) {}

std::shared_ptr<Timer> Timer::scheduledTimerWithTimeInterval(double interval, bool repeats, Block block) {
    return RunLoop::main().scheduleTimer(interval, repeats, std::move(block));
}

void Timer::invalidate() { loop_.invalidateTimer(*this); }

bool Timer::isValid() const { return loop_.timerIsValid(*this); }

}  // namespace ovp
