// UIPinchGestureRecognizer: a continuous two-finger gesture. It begins at the first move that
// changes the distance between the fingers; the scale is that distance over the distance at
// the start (or at the last setScale:, times the scale set then); it ends when a finger lifts.
#pragma once

#include "platform/ui/gestures/TwoFingerGestureRecognizer.h"

namespace ovp {

class UIPinchGestureRecognizer : public TwoFingerGestureRecognizer {
    OVP_CLASS(UIPinchGestureRecognizer, UIGestureRecognizer)
public:
    // Smallest change of the fingers' distance, in points, that begins the gesture.
    static constexpr CGFloat kHysteresis = 0.5;

    CGFloat scale() const { return scale_; }
    void setScale(CGFloat scale);
    // velocity(): scale per second at the last move.

    void reset() override;

protected:
    // The distance between the fingers.
    CGFloat measureBetween(CGPoint first, CGPoint second) const override;
    void beginTracking(CGFloat distance) override;
    bool track(CGFloat distance, Step& step) override;

private:
    CGFloat scale_ = 1;
    CGFloat startSpan_ = 0;
    CGFloat baseScale_ = 1;
    CGFloat baseSpan_ = 0;
};

}  // namespace ovp
