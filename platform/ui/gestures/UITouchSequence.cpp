// UITouchSequence: finding the recognisers, delivering events, ending the sequence.
#include "platform/ui/gestures/UITouchSequence.h"

#include <algorithm>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/gestures/UIGestureArena.h"
#include "platform/ui/gestures/UIGestureRecognizerDelegate.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

namespace {

// Carries one set of fingers from touch-down to lift-off. begin places the touches in root
// coordinates, gathers the recognisers from the view upwards and delivers the first event; moveTo
// and press update the touches and deliver moves; end, cancel and the destructor all go through
// finish. deliver is the single path to the recognisers, and it brackets each event with calls to
// the arena. active_ makes calls after the end do nothing.
bool acceptsTouch(UIGestureRecognizer& recognizer, UITouch& touch) {
    std::shared_ptr<Object> delegate = recognizer.delegate();
    if (!delegate) return true;
    // A delegate written in C++ answers directly; another kind is asked by selector, and one that
    // lacks the selector accepts the touch.
    if (auto* typed = dynamic_cast<UIGestureRecognizerDelegate*>(delegate.get())) {
        return typed->shouldReceiveTouch(recognizer, touch);
    }
    if (!delegate->respondsToSelector("gestureRecognizer:shouldReceiveTouch:")) return true;
    return delegate
        ->performSelector("gestureRecognizer:shouldReceiveTouch:", Value(recognizer.weak_from_this().lock()),
                          Value(touch.weak_from_this().lock()))
        .boolValue();
}

}  // namespace

UITouchSequence::UITouchSequence(Private, std::shared_ptr<UIView> view) : view_(std::move(view)) {
    // Three points fix the affine map from the view's coordinates to the root's.
    const CGPoint origin = view_->convertPointToView({0, 0}, nullptr);
    const CGPoint unitX = view_->convertPointToView({1, 0}, nullptr);
    const CGPoint unitY = view_->convertPointToView({0, 1}, nullptr);
    // For a view at (30, 40) drawn at twice its size, the three points map to (30, 40), (32, 40)
    // and (30, 42), giving {2, 0, 0, 2, 30, 40}; a finger at (5, 5) then lands on (40, 50). The
    // map is taken once, so a view that moves during the gesture does not drag the fingers along.
    toRoot_ = {unitX.x - origin.x, unitX.y - origin.y, unitY.x - origin.x, unitY.y - origin.y, origin.x, origin.y};
}

UITouchSequence::~UITouchSequence() {
    // Dropping an unfinished sequence still sends touchesCancelled, so its recognisers are not
    // left in the middle of a gesture.
    if (active_) cancel();
}

std::shared_ptr<UITouchSequence> UITouchSequence::begin(const std::shared_ptr<UIView>& view,
                                                        const std::vector<CGPoint>& points, int64_t tapCount,
                                                        CGFloat force, CGFloat maximumPossibleForce) {
    if (!view || points.empty() || !view->canReceiveTouches()) return nullptr;
    auto sequence = std::make_shared<UITouchSequence>(Private(), view);
    const double now = RunLoop::main().now();
    for (CGPoint point : points) {
        auto touch = std::make_shared<UITouch>();
        touch->hostBegin(view, sequence->toRoot(point), now);
        touch->hostSetTapCount(tapCount);
        touch->hostSetForce(force, maximumPossibleForce);
        sequence->touches_.push_back(std::move(touch));
    }
    sequence->arena_ = UIGestureArena::joinOrCreate();
    sequence->arena_->startSequence();
    // The touched view's recognisers come before those of its superviews, in both the sequence and
    // the arena.
    for (auto current = view; current; current = current->superview()) {
        for (const auto& object : current->gestureRecognizers()) {
            auto recognizer = std::dynamic_pointer_cast<UIGestureRecognizer>(object);
            if (!recognizer || !recognizer->isEnabled()) continue;
            // One refused finger keeps the recogniser out of the whole sequence, and the delegate
            // is not asked about the remaining fingers.
            const bool accepted = std::all_of(sequence->touches_.begin(), sequence->touches_.end(),
                                              [&](const auto& touch) { return acceptsTouch(*recognizer, *touch); });
            if (!accepted) continue;
            sequence->recognizers_.push_back(recognizer);
            sequence->arena_->add(recognizer);
        }
    }
    // Set only once the touches, recognisers and arena are in place, because finish, which the
    // destructor can reach, uses arena_ whenever this is true.
    sequence->active_ = true;
    sequence->deliver(Phase::Began, sequence->touches_);
    return sequence;
}

void UITouchSequence::deliver(Phase phase, const UITouchSet& touches) {
    // The event carries all the fingers, while the touches argument holds just those that changed.
    auto event = std::make_shared<UIEvent>(touches_, RunLoop::main().now());
    arena_->beginEvent();
    for (const auto& recognizer : arena_->receivers()) {
        // A receiver named by the arena that begin did not gather for these fingers is skipped.
        if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) == recognizers_.end()) continue;
        switch (phase) {
            case Phase::Began: recognizer->touchesBegan(touches, event); break;
            case Phase::Moved: recognizer->touchesMoved(touches, event); break;
            case Phase::Ended: recognizer->touchesEnded(touches, event); break;
            case Phase::Cancelled: recognizer->touchesCancelled(touches, event); break;
        }
    }
    arena_->endOfEvent();
}

void UITouchSequence::moveTo(const std::vector<CGPoint>& points) {
    if (!active_) return;
    const double now = RunLoop::main().now();
    UITouchSet moved;
    for (size_t i = 0; i < touches_.size(); ++i) {
        // With three fingers and two points, the third finger becomes Stationary and is left out
        // of the delivered set; surplus points are ignored, and an empty list delivers nothing.
        if (i < points.size()) {
            touches_[i]->hostMove(toRoot(points[i]), now);
            moved.push_back(touches_[i]);
        } else {
            touches_[i]->hostSetPhase(UITouchPhase::Stationary);
        }
    }
    if (!moved.empty()) deliver(Phase::Moved, moved);
}

void UITouchSequence::press(const std::vector<CGFloat>& forces, CGFloat maximumPossibleForce) {
    if (!active_) return;
    const double now = RunLoop::main().now();
    UITouchSet pressed;
    for (size_t i = 0; i < touches_.size() && i < forces.size(); ++i) {
        // Moving a finger to where it already is sets the Moved phase and the new time and makes
        // the previous point equal the current one, so a change of pressure reads as zero
        // movement.
        touches_[i]->hostMove(touches_[i]->locationInView(nullptr), now);
        touches_[i]->hostSetForce(forces[i], maximumPossibleForce);
        pressed.push_back(touches_[i]);
    }
    if (!pressed.empty()) deliver(Phase::Moved, pressed);
}

void UITouchSequence::finish(Phase phase) {
    if (!active_) return;
    // Cleared before delivery, so a handler that calls end or cancel on this sequence returns at
    // once instead of delivering a second ending.
    active_ = false;
    for (const auto& touch : touches_) {
        touch->hostSetPhase(phase == Phase::Ended ? UITouchPhase::Ended : UITouchPhase::Cancelled);
    }
    deliver(phase, touches_);
    // Balances the startSequence call made in begin, after the recognisers have had the last
    // event.
    arena_->endOfSequence();
}

void UITouchSequence::end() { finish(Phase::Ended); }

void UITouchSequence::cancel() { finish(Phase::Cancelled); }

}  // namespace ovp
