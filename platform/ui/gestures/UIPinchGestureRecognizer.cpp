// UIPinchGestureRecognizer: the fingers' distance and the scale relative to it.
#include "platform/ui/gestures/UIPinchGestureRecognizer.h"

#include <cmath>

namespace ovp {

OVP_DEFINE_CLASS(UIPinchGestureRecognizer) {
    builder.property("scale", OVP_IMPL(scale), OVP_IMPL(setScale)).method("velocity", OVP_IMPL(velocity));
}

bool UIPinchGestureRecognizer::span(CGFloat& distance) const {
    CGPoint points[2];
    int found = 0;
    for (const auto& touch : trackedTouches()) {
        if (touch->phase() == UITouchPhase::Ended || touch->phase() == UITouchPhase::Cancelled) continue;
        points[found++] = touch->locationInView(nullptr);
        if (found == 2) break;
    }
    if (found < 2) return false;
    distance = std::hypot(points[1].x - points[0].x, points[1].y - points[0].y);
    return true;
}

void UIPinchGestureRecognizer::setScale(CGFloat scale) {
    scale_ = scale;
    baseScale_ = scale;
    CGFloat distance = 0;
    if (span(distance)) baseSpan_ = distance;
}

void UIPinchGestureRecognizer::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    CGFloat distance = 0;
    if (!tracking_ && span(distance)) {
        tracking_ = true;
        startSpan_ = baseSpan_ = distance;
        baseScale_ = scale_;
        if (event) lastTime_ = event->timestamp();
    }
}

void UIPinchGestureRecognizer::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    CGFloat distance = 0;
    if (!tracking_ || !span(distance) || baseSpan_ <= 0) return;
    const CGFloat next = baseScale_ * distance / baseSpan_;
    const double time = event ? event->timestamp() : lastTime_;
    velocity_ = time > lastTime_ ? (next - scale_) / (time - lastTime_) : 0;
    lastTime_ = time;
    scale_ = next;
    if (state() == State::Possible) {
        if (std::fabs(distance - startSpan_) >= kHysteresis) setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void UIPinchGestureRecognizer::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    CGFloat distance = 0;
    if (span(distance)) return;  // two fingers are still down
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

void UIPinchGestureRecognizer::touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesCancelled(touches, event);
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Cancelled);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

void UIPinchGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    scale_ = baseScale_ = 1;
    velocity_ = startSpan_ = baseSpan_ = 0;
    lastTime_ = 0;
    tracking_ = false;
}

}  // namespace ovp
