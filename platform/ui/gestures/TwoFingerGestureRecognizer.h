// TwoFingerGestureRecognizer: what pinch and rotation share. Both follow one measure of the
// first two fingers still down (their distance, the angle of the line between them): they
// begin at the first move that changes it past the subclass's hysteresis, change at every
// later move, end when a finger lifts (fail if they never began) and keep the velocity of
// their value at the last move, per second. The subclass says what the measure is and how
// it moves the value. A C++ base only, not a runtime class: the runtime superclass of both
// stays UIGestureRecognizer. Main thread, like every recogniser.
#pragma once

#include <memory>

#include "platform/ui/gestures/UIGestureRecognizer.h"

namespace ovp {

class TwoFingerGestureRecognizer : public UIGestureRecognizer {
public:
    // The value's change per second at the last move.
    CGFloat velocity() const { return velocity_; }

    void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void reset() override;

protected:
    // A move of the measure as the subclass takes it: how much the value changed, and
    // whether the measure has moved far enough since the start to begin the gesture.
    struct Step {
        CGFloat change = 0;
        bool pastHysteresis = false;
    };

    // The measure of the first two fingers still down; false without two.
    bool currentMeasure(CGFloat& measure) const;

    // The measure of two finger locations (in the hierarchy's top coordinates).
    virtual CGFloat measureBetween(CGPoint first, CGPoint second) const = 0;
    // Two fingers are down and tracking starts at this measure.
    virtual void beginTracking(CGFloat measure) = 0;
    // The fingers moved to this measure: update the value; false to ignore the move.
    virtual bool track(CGFloat measure, Step& step) = 0;

private:
    CGFloat velocity_ = 0;
    double lastTime_ = 0;
    bool tracking_ = false;
};

}  // namespace ovp
