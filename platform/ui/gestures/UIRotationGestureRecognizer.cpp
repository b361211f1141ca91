// UIRotationGestureRecognizer: the turn of the line between two fingers, event by event.
#include "platform/ui/gestures/UIRotationGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace ovp {

OVP_DEFINE_CLASS(UIRotationGestureRecognizer) {
    builder.property("rotation", OVP_IMPL(rotation), OVP_IMPL(setRotation))
        .method("velocity", OVP_IMPL(velocity));
}

CGFloat UIRotationGestureRecognizer::measureBetween(CGPoint first, CGPoint second) const {
    return std::atan2(second.y - first.y, second.x - first.x);
}

void UIRotationGestureRecognizer::beginTracking(CGFloat radians) {
    lastAngle_ = radians;
    turned_ = 0;
}

bool UIRotationGestureRecognizer::track(CGFloat radians, Step& step) {
    // The turn since the last event, taken the short way round.
    const CGFloat delta = std::remainder(radians - lastAngle_, 2 * std::numbers::pi);
    lastAngle_ = radians;
    turned_ += delta;
    rotation_ += delta;
    step.change = delta;
    step.pastHysteresis = std::fabs(turned_) >= kHysteresis;
    return true;
}

void UIRotationGestureRecognizer::reset() {
    TwoFingerGestureRecognizer::reset();
    rotation_ = lastAngle_ = turned_ = 0;
}

}  // namespace ovp
