// UIRotationGestureRecognizer: a continuous two-finger gesture. It begins at the first move
// that turns the line between the fingers; the rotation (radians, clockwise on screen
// positive) is the turn since the start, added to the last value set with setRotation:;
// it ends when a finger lifts.
#pragma once

#include <memory>

#include "platform/ui/gestures/UIGestureRecognizer.h"

namespace ovp {

class UIRotationGestureRecognizer : public UIGestureRecognizer {
    OVP_CLASS(UIRotationGestureRecognizer, UIGestureRecognizer)
public:
    // Smallest turn, in radians, that begins the gesture.
    static constexpr CGFloat kHysteresis = 0.001;

    CGFloat rotation() const { return rotation_; }
    void setRotation(CGFloat rotation) { rotation_ = rotation; }
    // Radians per second at the last move.
    CGFloat velocity() const { return velocity_; }

    void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void reset() override;

private:
    // The angle of the line from the first to the second finger still down.
    bool angle(CGFloat& radians) const;

    CGFloat rotation_ = 0;
    CGFloat velocity_ = 0;
    CGFloat lastAngle_ = 0;
    CGFloat turned_ = 0;  // since the start, whatever setRotation: did
    double lastTime_ = 0;
    bool tracking_ = false;
};

}  // namespace ovp
