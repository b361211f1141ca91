// TwoFingerGestureRecognizer: tracking the first two fingers and the continuous states.
#include "platform/ui/gestures/TwoFingerGestureRecognizer.h"

#include <cmath>

namespace ovp {

// Reduces the first two live fingers to one number and drives the continuous states from it. Each
// handler lets the base class update its touch list first, then reads the measure again and hands
// it to the subclass hooks, whose step sets the velocity and the state. tracking_ goes up when two
// fingers are first down and comes down only in reset(), so moves before that change nothing.
bool TwoFingerGestureRecognizer::currentMeasure(CGFloat& measure) const {
    CGPoint points[2];
    int found = 0;
    for (const auto& touch : trackedTouches()) {
        // A lifted touch can still be listed while its event is being delivered, so the phase
        // decides.
        if (touch->phase() == UITouchPhase::Ended || touch->phase() == UITouchPhase::Cancelled) continue;
        points[found++] = touch->locationInView(nullptr);
        if (found == 2) break;
    }
    if (found < 2) return false;
    measure = measureBetween(points[0], points[1]);
    return true;
}

void TwoFingerGestureRecognizer::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    CGFloat measure = 0;
    // A third finger does not restart tracking; the starting measure stays.
    if (!tracking_ && currentMeasure(measure)) {
        tracking_ = true;
        beginTracking(measure);
        if (event) lastTime_ = event->timestamp();
    }
}

void TwoFingerGestureRecognizer::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    CGFloat measure = 0;
    Step step;
    if (!tracking_ || !currentMeasure(measure) || !track(measure, step)) return;
    const double time = event ? event->timestamp() : lastTime_;
    // Without time passing the velocity is 0, which avoids a division by zero; a change of 0.5 in
    // 0.25 s gives 2 per second.
    velocity_ = time > lastTime_ ? step.change / (time - lastTime_) : 0;
    lastTime_ = time;
    if (state() == State::Possible) {
        // Below the hysteresis the state stays Possible, though track() has already seen the move.
        if (step.pastHysteresis) setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void TwoFingerGestureRecognizer::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    CGFloat measure = 0;
    if (currentMeasure(measure)) return;  // two fingers are still down
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

void TwoFingerGestureRecognizer::touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesCancelled(touches, event);
    // Unlike touchesEnded, this does not look for two fingers still down.
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Cancelled);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

void TwoFingerGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    velocity_ = 0;
    lastTime_ = 0;
    tracking_ = false;
}

}  // namespace ovp
