// UIPinchGestureRecognizer: a continuous two-finger gesture. It begins at the first move that
// changes the distance between the fingers; the scale is that distance over the distance at
// the start (or at the last setScale:, times the scale set then); it ends when a finger lifts.
#pragma once

#include <memory>

#include "platform/ui/gestures/UIGestureRecognizer.h"

namespace ovp {

class UIPinchGestureRecognizer : public UIGestureRecognizer {
    OVP_CLASS(UIPinchGestureRecognizer, UIGestureRecognizer)
public:
    // Smallest change of the fingers' distance, in points, that begins the gesture.
    static constexpr CGFloat kHysteresis = 0.5;

    CGFloat scale() const { return scale_; }
    void setScale(CGFloat scale);
    // Scale per second at the last move.
    CGFloat velocity() const { return velocity_; }

    void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void reset() override;

private:
    // The distance between the first two fingers still down; false without two.
    bool span(CGFloat& distance) const;

    CGFloat scale_ = 1;
    CGFloat velocity_ = 0;
    CGFloat startSpan_ = 0;
    CGFloat baseScale_ = 1;
    CGFloat baseSpan_ = 0;
    double lastTime_ = 0;
    bool tracking_ = false;
};

}  // namespace ovp
