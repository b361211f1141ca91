// UIRotationGestureRecognizer: a continuous two-finger gesture. It begins at the first move
// that turns the line between the fingers; the rotation (radians, clockwise on screen
// positive) is the turn since the start, added to the last value set with setRotation:;
// it ends when a finger lifts.
#pragma once

#include "platform/ui/gestures/TwoFingerGestureRecognizer.h"

namespace ovp {

class UIRotationGestureRecognizer : public TwoFingerGestureRecognizer {
    OVP_CLASS(UIRotationGestureRecognizer, UIGestureRecognizer)
public:
    // Smallest turn, in radians, that begins the gesture.
    static constexpr CGFloat kHysteresis = 0.001;

    CGFloat rotation() const { return rotation_; }
    void setRotation(CGFloat rotation) { rotation_ = rotation; }
    // velocity(): radians per second at the last move.

    void reset() override;

protected:
    // The angle of the line from the first to the second finger.
    CGFloat measureBetween(CGPoint first, CGPoint second) const override;
    void beginTracking(CGFloat radians) override;
    bool track(CGFloat radians, Step& step) override;

private:
    CGFloat rotation_ = 0;
    CGFloat lastAngle_ = 0;
    CGFloat turned_ = 0;  // since the start, whatever setRotation: did
};

}  // namespace ovp
