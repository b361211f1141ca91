// UILongPressGestureRecognizer: the press timer and the movement allowance.
#include "platform/ui/gestures/UILongPressGestureRecognizer.h"

#include <cmath>

namespace ovp {

// Recognises a press by racing a timer against the fingers. touchesBegan starts the timer once
// enough fingers are down; if it fires while the state is still possible, the gesture begins. A
// finger that moves too far or lifts first stops the timer and fails the gesture. After the
// beginning, moves report changes and a lift or cancellation finishes it. The starting points and
// the timer last for one gesture and are cleared in reset.
OVP_DEFINE_CLASS(UILongPressGestureRecognizer) {
    builder.property("minimumPressDuration", OVP_IMPL(minimumPressDuration), OVP_IMPL(setMinimumPressDuration))
        .property("numberOfTouchesRequired", OVP_IMPL(numberOfTouchesRequired), OVP_IMPL(setNumberOfTouchesRequired))
        .property("numberOfTapsRequired", OVP_IMPL(numberOfTapsRequired), OVP_IMPL(setNumberOfTapsRequired))
        .property("allowableMovement", OVP_IMPL(allowableMovement), OVP_IMPL(setAllowableMovement));
}

// The timer's block holds only a weak reference, so the recogniser can die while a press is
// pending; invalidating here keeps the timer from outliving it.
UILongPressGestureRecognizer::~UILongPressGestureRecognizer() { stopTimer(); }

void UILongPressGestureRecognizer::stopTimer() {
    if (pressTimer_) pressTimer_->invalidate();
    pressTimer_.reset();
}

void UILongPressGestureRecognizer::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    // Fingers landing after the press has begun neither fail it nor get a starting point.
    if (state() != State::Possible) return;
    for (const auto& touch : touches) starts_[touch.get()] = touch->locationInView(nullptr);
    const size_t required = static_cast<size_t>(touchesRequired_);
    if (numberOfTouches() > required) {
        stopTimer();
        setState(State::Failed);
        return;
    }
    // The time runs from the finger that completes the count: with two required, the first starts
    // nothing and the second starts the timer.
    if (numberOfTouches() == required && !pressTimer_) {
        std::weak_ptr<UIGestureRecognizer> weak = std::static_pointer_cast<UIGestureRecognizer>(weak_from_this().lock());
        pressTimer_ = Timer::scheduledTimerWithTimeInterval(minimumPressDuration_, false, [weak](Timer&) {
            auto self = std::static_pointer_cast<UILongPressGestureRecognizer>(weak.lock());
            if (!self) return;
            // Dropped before the state change, so a later press finds no timer and can schedule
            // its own.
            self->pressTimer_.reset();
            if (self->state() == State::Possible) self->setState(State::Began);
        });
    }
}

void UILongPressGestureRecognizer::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    // Once begun, the movement allowance no longer applies.
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
        return;
    }
    if (state() != State::Possible) return;
    for (const auto& touch : touches) {
        auto start = starts_.find(touch.get());
        if (start == starts_.end()) continue;
        const CGPoint now = touch->locationInView(nullptr);
        // Straight distance from the finger's own start, not the path travelled: with an allowance
        // of 10, a move of 6 across and 8 down measures exactly 10 and still passes.
        if (std::hypot(now.x - start->second.x, now.y - start->second.y) > allowableMovement_) {
            stopTimer();
            setState(State::Failed);
            return;
        }
    }
}

void UILongPressGestureRecognizer::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    stopTimer();
    // The first finger to lift settles the gesture, even if others stay down.
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

void UILongPressGestureRecognizer::touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesCancelled(touches, event);
    stopTimer();
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Cancelled);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

void UILongPressGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    stopTimer();
    starts_.clear();
}

}  // namespace ovp
