// The clock a run loop keeps time by. The host runs on RealClock; tests install a
// ManualClock and step it, so that delays such as a 0.5-second debounce are stepped,
// never slept. Time is kept in whole nanoseconds so that stepped sums stay exact
// (0.1 + 0.2 seconds lands on the same instant as 0.3).
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

namespace ovp {

using Nanoseconds = std::chrono::nanoseconds;

class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic time since an arbitrary start of this clock.
    virtual Nanoseconds now() const = 0;

    // True when time moves only when someone sets it: a run loop then never waits for
    // its timers to come due, only for posted work.
    virtual bool isManual() const { return false; }
};

// A delay in seconds as the run loop counts it. Negative and NaN delays mean "now";
// delays beyond a century are cut to a century, so sums never overflow.
inline Nanoseconds durationFromSeconds(double seconds) {
    constexpr double kLongest = 100.0 * 365.0 * 24.0 * 3600.0;
    if (!(seconds > 0)) return Nanoseconds{0};
    if (seconds > kLongest) seconds = kLongest;
    return Nanoseconds{static_cast<int64_t>(std::llround(seconds * 1e9))};
}

inline double secondsFromDuration(Nanoseconds duration) {
    return static_cast<double>(duration.count()) / 1e9;
}

}  // namespace ovp
