// The host's clock: the system's monotonic clock, as the run loop of a running host
// (the `ovp` command, the web preview) uses it.
#pragma once

#include "platform/foundation/loop/Clock.h"

namespace ovp {

class RealClock final : public Clock {
public:
    Nanoseconds now() const override;
};

}  // namespace ovp
