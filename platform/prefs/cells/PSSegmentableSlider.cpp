// The slider with stops (see PSSegmentableSlider.h).
#include "platform/prefs/cells/PSSegmentableSlider.h"

#include <algorithm>
#include <cmath>

namespace ovp {

// Rounds values to evenly spaced stops before they reach UISlider. The setters for the mode and
// the count snap the current value again at once, calling UISlider::setValue directly with an
// already snapped number.
OVP_DEFINE_CLASS(PSSegmentableSlider) {
    builder.method("isSegmented", OVP_IMPL(isSegmented))
        .method("setSegmented:", OVP_IMPL(setSegmented))
        .method("segmentCount", OVP_IMPL(segmentCount))
        .method("setSegmentCount:", OVP_IMPL(setSegmentCount));
}

void PSSegmentableSlider::setSegmented(bool segmented) {
    segmented_ = segmented;
    UISlider::setValue(snapped(value()), false);
}

void PSSegmentableSlider::setSegmentCount(int64_t count) {
    segmentCount_ = std::max<int64_t>(1, count);
    UISlider::setValue(snapped(value()), false);
}

float PSSegmentableSlider::snapped(float value) const {
    if (!segmented_ || !std::isfinite(value)) return value;
    const float low = minimumValue();
    const float high = maximumValue();
    // An empty or reversed range has no stops, and this test also keeps the step above zero.
    if (!(high > low)) return value;
    // With 0 to 10 and 4 segments the step is 2.5, so 6 gives 2.4 steps, rounds to 2 and lands on
    // 5.
    const double step = (static_cast<double>(high) - low) / static_cast<double>(segmentCount_);
    const double clamped = std::clamp(static_cast<double>(value), static_cast<double>(low), static_cast<double>(high));
    const double stop = std::round((clamped - low) / step);
    return static_cast<float>(low + stop * step);
}

void PSSegmentableSlider::setValue(float value, bool animated) { UISlider::setValue(snapped(value), animated); }

}  // namespace ovp
