// PreviewClock: the web preview's clock: the host's real clock plus the time the author skipped
// with the side panel's clock control, so that timers and delayed steps of the page fire at once
// instead of after their delay. Time only ever moves forward. Safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/foundation/loop/Clock.h"
#include "platform/foundation/loop/RealClock.h"

namespace ovp::preview {

class PreviewClock final : public Clock {
public:
    Nanoseconds now() const override { return real_.now() + Nanoseconds{skipped_.load()}; }
    // Moves the clock on by `seconds` (nothing for a negative or non-finite amount).
    void skip(double seconds) { skipped_ += durationFromSeconds(seconds).count(); }

private:
    RealClock real_;
    std::atomic<int64_t> skipped_{0};
};

}  // namespace ovp::preview
