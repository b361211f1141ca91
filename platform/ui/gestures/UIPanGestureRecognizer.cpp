// UIPanGestureRecognizer: the centroid, the hysteresis and the translation bookkeeping.
#include "platform/ui/gestures/UIPanGestureRecognizer.h"

#include <cmath>

#include "platform/ui/views/UIView.h"

namespace ovp {

namespace {

// A movement in root coordinates as seen in the view's coordinates.
CGPoint vectorInView(CGPoint from, CGPoint to, const std::shared_ptr<UIView>& view) {
    // Converting both ends and subtracting cancels the view's offset. For a view at (100, 50), a
    // move from (110, 60) to (130, 60) becomes (10, 10) to (30, 10), a vector of (20, 0).
    if (!view) return {to.x - from.x, to.y - from.y};
    const CGPoint a = view->convertPointFromView(from, nullptr);
    const CGPoint b = view->convertPointFromView(to, nullptr);
    return {b.x - a.x, b.y - a.y};
}

// Touches that have lifted can still be among the tracked ones while touchesEnded runs, so the
// phase decides who counts.
bool isDown(const UITouch& touch) {
    return touch.phase() != UITouchPhase::Ended && touch.phase() != UITouchPhase::Cancelled;
}

}  // namespace

OVP_DEFINE_CLASS(UIPanGestureRecognizer) {
    builder.property("minimumNumberOfTouches", OVP_IMPL(minimumNumberOfTouches), OVP_IMPL(setMinimumNumberOfTouches))
        .property("maximumNumberOfTouches", OVP_IMPL(maximumNumberOfTouches), OVP_IMPL(setMaximumNumberOfTouches))
        .method("translationInView:", OVP_IMPL(translationInView))
        .method("setTranslation:inView:", OVP_IMPL(setTranslation))
        .method("velocityInView:", OVP_IMPL(velocityInView));
}

// Averages in root coordinates, so a view that moves with the pan does not disturb the
// measurement. The point is zeroed even when the result is false.
bool UIPanGestureRecognizer::centroid(CGPoint& point) const {
    point = {};
    size_t count = 0;
    for (const auto& touch : trackedTouches()) {
        if (!isDown(*touch)) continue;
        const CGPoint location = touch->locationInView(nullptr);
        point.x += location.x;
        point.y += location.y;
        ++count;
    }
    if (count == 0) return false;
    point.x /= static_cast<CGFloat>(count);
    point.y /= static_cast<CGFloat>(count);
    return true;
}

// When fingers join or leave, the centroid jumps; the start moves with it so that the
// translation does not.
void UIPanGestureRecognizer::recentre() {
    CGPoint now;
    if (!centroid(now)) return;
    // The first finger of a gesture sets both points, so the translation starts at zero.
    if (!tracking_) {
        start_ = current_ = now;
        tracking_ = true;
        return;
    }
    // With start 100 and current 130, a second finger that pulls the centroid to 180 shifts the
    // start by 50 to 150, and the translation stays 30.
    start_.x += now.x - current_.x;
    start_.y += now.y - current_.y;
    current_ = now;
}

CGPoint UIPanGestureRecognizer::translationInView(const std::shared_ptr<UIView>& view) const {
    return vectorInView(start_, current_, view);
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const std::shared_ptr<UIView>& view) {
    CGPoint root = translation;
    if (view) {
        // The reverse of vectorInView: the vector's two ends go to root coordinates and their
        // difference is kept, again without the view's offset.
        const CGPoint origin = view->convertPointToView({0, 0}, nullptr);
        const CGPoint end = view->convertPointToView(translation, nullptr);
        root = {end.x - origin.x, end.y - origin.y};
    }
    // The translation is not stored but follows from start_ and current_, so setting it moves the
    // start. Setting zero at current 130 puts the start at 130, and a move to 135 then reads 5.
    // Before the gesture begins this also changes the distance that the hysteresis test measures.
    start_ = {current_.x - root.x, current_.y - root.y};
}

CGPoint UIPanGestureRecognizer::velocityInView(const std::shared_ptr<UIView>& view) const {
    // The velocity is converted as a movement from the root's origin, so it turns and scales like
    // a translation.
    return vectorInView({0, 0}, velocity_, view);
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    recentre();
    // Gives the first move a time to measure its velocity from.
    if (event) lastTime_ = event->timestamp();
    // Too many fingers fail the pan only before it begins; later ones just shift the centroid
    // through recentre.
    if (state() == State::Possible && numberOfTouches() > static_cast<size_t>(maximumTouches_)) {
        setState(State::Failed);
    }
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    CGPoint now;
    if (!centroid(now)) return;
    const double time = event ? event->timestamp() : lastTime_;
    // Without an event, or with an unchanged timestamp, no time has passed: the division is
    // skipped and the previous velocity stays. This must run before current_ is overwritten, as it
    // needs the last centroid. A move of 5 points in 0.01 seconds gives 500 per second.
    if (time > lastTime_) {
        velocity_ = {(now.x - current_.x) / (time - lastTime_), (now.y - current_.y) / (time - lastTime_)};
    }
    lastTime_ = time;
    current_ = now;
    if (state() == State::Possible) {
        const bool enough = numberOfTouches() >= static_cast<size_t>(minimumTouches_);
        // The start is not moved when the pan begins, so the first translation reported already
        // includes the 10 or more points of hysteresis.
        if (enough && std::hypot(current_.x - start_.x, current_.y - start_.y) >= kHysteresis) {
            setState(State::Began);
        }
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    size_t down = 0;
    for (const auto& touch : trackedTouches()) down += isDown(*touch) ? 1 : 0;
    // While enough fingers remain the pan goes on, and recentring hides the jump caused by the
    // lifted one.
    if (down >= static_cast<size_t>(minimumTouches_)) {
        recentre();
        return;
    }
    // start_, current_ and velocity_ are left alone here, so actions for the ended state can still
    // read the final values.
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

void UIPanGestureRecognizer::touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesCancelled(touches, event);
    // One cancelled touch stops the whole pan, however many fingers are still down.
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Cancelled);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

void UIPanGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    start_ = current_ = velocity_ = {};
    // Makes the next recentre take a fresh start instead of shifting the old one.
    tracking_ = false;
    lastTime_ = 0;
}

}  // namespace ovp
