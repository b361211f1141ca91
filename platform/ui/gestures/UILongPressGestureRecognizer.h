// UILongPressGestureRecognizer: a continuous gesture that begins once numberOfTouchesRequired
// fingers have been down for minimumPressDuration seconds (a timer on the main run loop)
// without moving more than allowableMovement points; then every move is a change and lifting
// the fingers ends it. Lifting or moving too far before the time is up fails it.
// numberOfTapsRequired is kept as a record (taps before the press are not counted).
#pragma once

#include <map>
#include <memory>

#include "platform/foundation/loop/Timer.h"
#include "platform/ui/gestures/UIGestureRecognizer.h"

namespace ovp {

class UILongPressGestureRecognizer : public UIGestureRecognizer {
    OVP_CLASS(UILongPressGestureRecognizer, UIGestureRecognizer)
public:
    ~UILongPressGestureRecognizer() override;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds < 0 ? 0 : seconds; }
    int64_t numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int64_t touches) { touchesRequired_ = touches < 1 ? 1 : touches; }
    int64_t numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int64_t taps) { tapsRequired_ = taps < 0 ? 0 : taps; }
    CGFloat allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(CGFloat points) { allowableMovement_ = points; }

    void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void reset() override;

private:
    void stopTimer();

    double minimumPressDuration_ = 0.5;
    int64_t touchesRequired_ = 1;
    int64_t tapsRequired_ = 0;
    CGFloat allowableMovement_ = 10;
    std::map<const UITouch*, CGPoint> starts_;  // root coordinates
    std::shared_ptr<Timer> pressTimer_;
};

}  // namespace ovp
