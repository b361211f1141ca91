// UIRotationGestureRecognizer: the turn of the line between two fingers, event by event.
#include "platform/ui/gestures/UIRotationGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace ovp {

OVP_DEFINE_CLASS(UIRotationGestureRecognizer) {
    builder.property("rotation", OVP_IMPL(rotation), OVP_IMPL(setRotation))
        .method("velocity", OVP_IMPL(velocity));
}

bool UIRotationGestureRecognizer::angle(CGFloat& radians) const {
    CGPoint points[2];
    int found = 0;
    for (const auto& touch : trackedTouches()) {
        if (touch->phase() == UITouchPhase::Ended || touch->phase() == UITouchPhase::Cancelled) continue;
        points[found++] = touch->locationInView(nullptr);
        if (found == 2) break;
    }
    if (found < 2) return false;
    radians = std::atan2(points[1].y - points[0].y, points[1].x - points[0].x);
    return true;
}

void UIRotationGestureRecognizer::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    CGFloat radians = 0;
    if (!tracking_ && angle(radians)) {
        tracking_ = true;
        lastAngle_ = radians;
        turned_ = 0;
        if (event) lastTime_ = event->timestamp();
    }
}

void UIRotationGestureRecognizer::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    CGFloat radians = 0;
    if (!tracking_ || !angle(radians)) return;
    // The turn since the last event, taken the short way round.
    CGFloat delta = radians - lastAngle_;
    delta = std::remainder(delta, 2 * std::numbers::pi);
    lastAngle_ = radians;
    turned_ += delta;
    rotation_ += delta;
    const double time = event ? event->timestamp() : lastTime_;
    velocity_ = time > lastTime_ ? delta / (time - lastTime_) : 0;
    lastTime_ = time;
    if (state() == State::Possible) {
        if (std::fabs(turned_) >= kHysteresis) setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void UIRotationGestureRecognizer::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    CGFloat radians = 0;
    if (angle(radians)) return;
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

void UIRotationGestureRecognizer::touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesCancelled(touches, event);
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Cancelled);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

void UIRotationGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    rotation_ = velocity_ = lastAngle_ = turned_ = 0;
    lastTime_ = 0;
    tracking_ = false;
}

}  // namespace ovp
