// CMTime: a moment as a rational number of seconds (value / timescale), as the media
// frameworks pass times.
#pragma once

#include <cstdint>

namespace ovp {

struct CMTime {
    int64_t value = 0;
    int32_t timescale = 1;

    // The moment in seconds; 0 for a timescale that is not positive.
    double seconds() const { return timescale > 0 ? static_cast<double>(value) / timescale : 0; }
    bool operator==(const CMTime&) const = default;
};

inline CMTime CMTimeMake(int64_t value, int32_t timescale) { return {value, timescale}; }
inline double CMTimeGetSeconds(CMTime time) { return time.seconds(); }

}  // namespace ovp
