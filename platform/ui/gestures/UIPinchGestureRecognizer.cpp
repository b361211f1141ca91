// UIPinchGestureRecognizer: the fingers' distance and the scale relative to it.
#include "platform/ui/gestures/UIPinchGestureRecognizer.h"

#include <cmath>

namespace ovp {

// Turns the distance between two fingers into a scale. beginTracking stores the starting distance,
// and track then multiplies the base scale by the ratio of the current distance to the base one.
OVP_DEFINE_CLASS(UIPinchGestureRecognizer) {
    builder.property("scale", OVP_IMPL(scale), OVP_IMPL(setScale)).method("velocity", OVP_IMPL(velocity));
}

CGFloat UIPinchGestureRecognizer::measureBetween(CGPoint first, CGPoint second) const {
    return std::hypot(second.x - first.x, second.y - first.y);
}

void UIPinchGestureRecognizer::setScale(CGFloat scale) {
    scale_ = scale;
    baseScale_ = scale;
    CGFloat distance = 0;
    // Rebasing on the current distance makes later moves continue from the value just set.
    if (currentMeasure(distance)) baseSpan_ = distance;
}

void UIPinchGestureRecognizer::beginTracking(CGFloat distance) {
    startSpan_ = baseSpan_ = distance;
    baseScale_ = scale_;
}

bool UIPinchGestureRecognizer::track(CGFloat distance, Step& step) {
    // A zero base distance gives no ratio, so the scale stays as it is.
    if (baseSpan_ <= 0) return false;
    // With a base scale of 1.5 at 100 points, a distance of 120 gives 1.8.
    const CGFloat next = baseScale_ * distance / baseSpan_;
    step.change = next - scale_;
    // Measured from startSpan_, which setScale leaves alone.
    step.pastHysteresis = std::fabs(distance - startSpan_) >= kHysteresis;
    scale_ = next;
    return true;
}

void UIPinchGestureRecognizer::reset() {
    TwoFingerGestureRecognizer::reset();
    scale_ = baseScale_ = 1;
    startSpan_ = baseSpan_ = 0;
}

}  // namespace ovp
