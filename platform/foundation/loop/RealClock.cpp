// The host's monotonic clock.
#include "platform/foundation/loop/RealClock.h"

namespace ovp {

Nanoseconds RealClock::now() const {
    return std::chrono::duration_cast<Nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace ovp
