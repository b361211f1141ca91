// UITapGestureRecognizer: counting taps and fingers, and the wait for the next tap.
#include "platform/ui/gestures/UITapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ovp {

// Counts taps, where a tap is complete once all its fingers are up. touchesBegan records the
// largest number of fingers seen, touchesMoved fails the gesture on a large movement, and
// touchesEnded checks the finger count and then recognises or waits for another tap under a timer.
// The tap count spans several touch sequences, so reset must not run between the taps of one
// gesture.
OVP_DEFINE_CLASS(UITapGestureRecognizer) {
    builder.property("numberOfTapsRequired", OVP_IMPL(numberOfTapsRequired), OVP_IMPL(setNumberOfTapsRequired))
        .property("numberOfTouchesRequired", OVP_IMPL(numberOfTouchesRequired), OVP_IMPL(setNumberOfTouchesRequired));
}

UITapGestureRecognizer::~UITapGestureRecognizer() { stopWaiting(); }

void UITapGestureRecognizer::stopWaiting() {
    awaitingTap_ = false;
    if (nextTapTimer_) nextTapTimer_->invalidate();
    nextTapTimer_.reset();
}

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    if (state() != State::Possible) return;
    // The next tap has arrived in time, so the pending timer must not fail the gesture. No timer
    // runs while fingers are down.
    stopWaiting();
    for (const auto& touch : touches) starts_[touch.get()] = touch->locationInView(nullptr);
    // Keeps the peak, since fingers may land and lift in separate events: two fingers arriving one
    // after the other give 1, then 2.
    mostTouches_ = std::max(mostTouches_, numberOfTouches());
    if (mostTouches_ > static_cast<size_t>(touchesRequired_)) setState(State::Failed);
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    if (state() != State::Possible) return;
    for (const auto& touch : touches) {
        auto start = starts_.find(touch.get());
        if (start == starts_.end()) continue;
        const CGPoint now = touch->locationInView(nullptr);
        if (std::hypot(now.x - start->second.x, now.y - start->second.y) > kAllowableMovement) {
            setState(State::Failed);
            return;
        }
    }
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    if (state() != State::Possible) return;
    const bool allUp = std::all_of(trackedTouches().begin(), trackedTouches().end(), [](const auto& touch) {
        return touch->phase() == UITouchPhase::Ended || touch->phase() == UITouchPhase::Cancelled;
    });
    // Fingers still down belong to the same tap, so nothing is decided yet.
    if (!allUp) return;
    ++tapsSeen_;
    // The keys are plain pointers that do not keep touches alive, so they are dropped with the tap
    // they belong to.
    starts_.clear();
    // Too many fingers already failed in touchesBegan; this catches too few.
    if (mostTouches_ != static_cast<size_t>(touchesRequired_)) {
        setState(State::Failed);
        return;
    }
    // Each tap must reach the required finger count by itself.
    mostTouches_ = 0;
    // With two taps required, the first leaves the count at 1 and goes on to the timer; the second
    // makes it 2 and ends the gesture.
    if (tapsSeen_ >= tapsRequired_) {
        setState(State::Ended);
        return;
    }
    awaitingTap_ = true;
    std::weak_ptr<UIGestureRecognizer> weak = std::static_pointer_cast<UIGestureRecognizer>(weak_from_this().lock());
    nextTapTimer_ = Timer::scheduledTimerWithTimeInterval(kNextTapInterval, false, [weak](Timer&) {
        auto self = std::static_pointer_cast<UITapGestureRecognizer>(weak.lock());
        // The flag is checked as well as the object, so a block that runs after stopWaiting does
        // nothing.
        if (!self || !self->awaitingTap_) return;
        self->awaitingTap_ = false;
        self->nextTapTimer_.reset();
        self->setState(State::Failed);
    });
}

void UITapGestureRecognizer::touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesCancelled(touches, event);
    // A tap has no begun or changed phase here, so cancellation can only fail it.
    if (state() == State::Possible) setState(State::Failed);
}

void UITapGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    stopWaiting();
    tapsSeen_ = 0;
    mostTouches_ = 0;
    starts_.clear();
}

}  // namespace ovp
