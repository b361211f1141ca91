// A clock for tests that moves only when set.
#include "platform/foundation/loop/ManualClock.h"

namespace ovp {

bool ManualClock::setNow(Nanoseconds time) {
    int64_t current = now_.load(std::memory_order_acquire);
    while (time.count() >= current) {
        if (now_.compare_exchange_weak(current, time.count(), std::memory_order_acq_rel)) return true;
    }
    return false;
}

}  // namespace ovp
