// UIGestureRecognizer: targets, the state machine and touch bookkeeping; the decisions
// between recognisers are the arena's (UIGestureArena).
#include "platform/ui/gestures/UIGestureRecognizer.h"

#include <algorithm>

#include "platform/ui/gestures/UIGestureArena.h"
#include "platform/ui/gestures/UIGestureRecognizerDelegate.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

namespace {

// Keeps a recogniser's targets, state and touches. Subclasses call setState, which checks the
// transition, asks the delegate before a start and passes the start to the arena when there is
// one; applyState then stores the state and sends the actions. Touches gather in touches_ from
// touchesBegan and leave after they end or at a reset, while lastLocation_ keeps the last known
// centre for when none are left. A final state lasts until platformReset.
bool finished(const UITouch& touch) {
    return touch.phase() == UITouchPhase::Ended || touch.phase() == UITouchPhase::Cancelled;
}

}  // namespace

OVP_DEFINE_CLASS(UIGestureRecognizer) {
    builder.method("initWithTarget:action:", OVP_IMPL(initWithTarget))
        .method("addTarget:action:", OVP_IMPL(addTarget))
        .method("removeTarget:action:", OVP_IMPL(removeTarget))
        .property("state", OVP_IMPL(state), OVP_IMPL(setState))
        .property("delegate", OVP_IMPL(delegate), OVP_IMPL(setDelegate))
        .property("enabled", "isEnabled", OVP_IMPL(isEnabled), OVP_IMPL(setEnabled))
        .method("view", OVP_IMPL(view))
        // Spelling kept on purpose: the platform's own private selector.
        .method("_setView:", OVP_IMPL(setView))
        .property("cancelsTouchesInView", OVP_IMPL(cancelsTouchesInView), OVP_IMPL(setCancelsTouchesInView))
        .method("requireGestureRecognizerToFail:", OVP_IMPL(requireGestureRecognizerToFail))
        .method("locationInView:", OVP_IMPL(locationInView))
        .method("numberOfTouches", OVP_IMPL(numberOfTouches))
        .method("reset", OVP_IMPL(reset))
        .method("canPreventGestureRecognizer:",
                [](const UIGestureRecognizer& self, const std::shared_ptr<UIGestureRecognizer>& other) {
                    // The C++ hook takes a reference, so a null argument is answered with false
                    // here.
                    return other && self.canPreventGestureRecognizer(*other);
                })
        .method("canBePreventedByGestureRecognizer:",
                [](const UIGestureRecognizer& self, const std::shared_ptr<UIGestureRecognizer>& other) {
                    return other && self.canBePreventedByGestureRecognizer(*other);
                });
}

UIGestureRecognizer::UIGestureRecognizer() = default;
UIGestureRecognizer::~UIGestureRecognizer() = default;

// Returns the receiver itself, so the object must already be owned by a shared_ptr; otherwise the
// result is null.
std::shared_ptr<UIGestureRecognizer> UIGestureRecognizer::initWithTarget(const std::shared_ptr<Object>& target,
                                                                         std::string_view action) {
    if (target && !action.empty()) addTarget(target, action);
    return std::static_pointer_cast<UIGestureRecognizer>(weak_from_this().lock());
}

void UIGestureRecognizer::addTarget(const std::shared_ptr<Object>& target, std::string_view action) {
    if (!target || action.empty()) return;
    for (const Target& existing : targets_) {
        // The same target and action pair is kept once, so one state change does not send its
        // action twice.
        if (existing.target.lock() == target && existing.action == action) return;
    }
    targets_.push_back({target, std::string(action)});
}

// A null target matches every target and an empty action every action, so null with "" removes all
// pairs. Entries whose target has died go too; callbacks are not touched.
void UIGestureRecognizer::removeTarget(const std::shared_ptr<Object>& target, std::string_view action) {
    std::erase_if(targets_, [&](const Target& existing) {
        auto live = existing.target.lock();
        if (!live) return true;
        return (!target || live == target) && (action.empty() || existing.action == action);
    });
}

void UIGestureRecognizer::addCallback(Callback callback) {
    if (callback) callbacks_.push_back(std::move(callback));
}

std::vector<std::pair<std::shared_ptr<Object>, std::string>> UIGestureRecognizer::targets() const {
    std::vector<std::pair<std::shared_ptr<Object>, std::string>> result;
    for (const Target& target : targets_) {
        if (auto live = target.target.lock()) result.emplace_back(std::move(live), target.action);
    }
    return result;
}

// Silence means yes: without a delegate, or with one that lacks the selector, the gesture may
// begin. The arena's delegate questions default to no.
bool UIGestureRecognizer::askShouldBegin() {
    std::shared_ptr<Object> delegate = delegate_.lock();
    if (!delegate) return true;
    if (auto* typed = dynamic_cast<UIGestureRecognizerDelegate*>(delegate.get())) {
        return typed->gestureRecognizerShouldBegin(*this);
    }
    if (!delegate->respondsToSelector("gestureRecognizerShouldBegin:")) return true;
    return delegate->performSelector("gestureRecognizerShouldBegin:", Value(weak_from_this().lock())).boolValue();
}

void UIGestureRecognizer::setState(State next) {
    // A subclass may keep reporting Began; after the first time it counts as a change.
    if (next == State::Began && (state_ == State::Began || state_ == State::Changed)) next = State::Changed;
    switch (state_) {
        case State::Possible:
            if (next == State::Began || next == State::Ended) {
                if (!askShouldBegin()) {
                    // The state must be final before noteFailed runs, since settle() resets only
                    // recognisers in a final state.
                    applyState(State::Failed);
                    if (arena_) arena_->noteFailed(*this);
                    return;
                }
                if (arena_) {
                    // On return the state may still be Possible (held for a requirement) or may
                    // have become Failed.
                    arena_->attemptRecognition(*this, next);
                } else {
                    applyState(next);
                }
            } else if (next == State::Failed) {
                applyState(State::Failed);
                if (arena_) arena_->noteFailed(*this);
            }
            // Changed and Cancelled are ignored here: nothing has begun that could change or be
            // cancelled.
            return;
        case State::Began:
        case State::Changed:
            // Once begun, a gesture ends or is cancelled; a request for Failed is dropped.
            if (next == State::Changed || next == State::Ended || next == State::Cancelled) applyState(next);
            return;
        case State::Ended:
        case State::Cancelled:
        case State::Failed:
            return;  // finished until the platform resets it
    }
}

// Sets the state without checking the transition; setState and the arena do that first. Failed
// sends no action, so targets hear nothing of a gesture that never began.
void UIGestureRecognizer::applyState(State state) {
    state_ = state;
    if (state == State::Began || state == State::Changed || state == State::Ended || state == State::Cancelled) {
        sendActions();
    }
}

void UIGestureRecognizer::sendActions() {
    // The record is bounded: at the limit the oldest entry makes room for the new one.
    if (actionStates_.size() >= kMaxRecordedActions) actionStates_.erase(actionStates_.begin());
    actionStates_.push_back(state_);
    // Copies: an action may add or remove targets.
    const std::vector<Target> targets = targets_;
    const std::vector<Callback> callbacks = callbacks_;
    const Value self(weak_from_this().lock());
    for (const Target& target : targets) {
        // Locked just before its own call: a target destroyed by an earlier action is skipped, and
        // a live one stays alive until its action returns.
        if (auto live = target.target.lock()) live->performSelector(target.action, self);
    }
    for (const Callback& callback : callbacks) callback(*this);
}

void UIGestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    if (!enabled) {
        // Switching off in mid-gesture tells the targets with Cancelled. An undecided recogniser
        // in an arena fails instead, which drops a recognition it was holding and releases those
        // waiting for it.
        if (state_ == State::Began || state_ == State::Changed) {
            applyState(State::Cancelled);
        } else if (state_ == State::Possible && arena_) {
            applyState(State::Failed);
            arena_->noteFailed(*this);
        }
        if (arena_) {
            // The arena resets it now, or at the end of the event being delivered. Without an
            // arena nobody else would, so the reset is made directly below.
            arena_->settleUnlessDelivering();
        } else if (state_ != State::Possible) {
            platformReset();
        }
    }
    // Changed last, so actions sent above still see the recogniser as enabled.
    enabled_ = enabled;
}

// Clears the base state before calling reset(), so a subclass override finds Possible and no
// touches. lastLocation_ survives, so the location can still be read afterwards.
void UIGestureRecognizer::platformReset() {
    state_ = State::Possible;
    touches_.clear();
    ++resetCount_;
    reset();
}

void UIGestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other) {
    // Waiting for itself could never be resolved, so that request is ignored, as are null and
    // repeated ones.
    if (!other || other.get() == this) return;
    for (const auto& existing : requirements_) {
        if (existing.lock() == other) return;
    }
    requirements_.push_back(other);
}

std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureRecognizer::failureRequirements() const {
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    for (const auto& requirement : requirements_) {
        if (auto live = requirement.lock()) result.push_back(std::move(live));
    }
    return result;
}

// The centre of the tracked touches: (10, 20) and (30, 40) give (20, 30). With no touches it falls
// back to the last centre, which also avoids dividing by zero.
CGPoint UIGestureRecognizer::locationInView(const std::shared_ptr<UIView>& view) const {
    CGPoint root = lastLocation_;
    if (!touches_.empty()) {
        root = {};
        for (const auto& touch : touches_) {
            const CGPoint point = touch->locationInView(nullptr);
            root.x += point.x;
            root.y += point.y;
        }
        root.x /= static_cast<CGFloat>(touches_.size());
        root.y /= static_cast<CGFloat>(touches_.size());
    }
    // The mean is taken in top coordinates and converted once, at the end.
    return view ? view->convertPointFromView(root, nullptr) : root;
}

CGPoint UIGestureRecognizer::locationOfTouch(size_t index, const std::shared_ptr<UIView>& view) const {
    // An index past the tracked touches gives the centre instead of reading outside the list.
    if (index >= touches_.size()) return locationInView(view);
    return touches_[index]->locationInView(view);
}

void UIGestureRecognizer::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
    // Touches left from an earlier event would otherwise pull the centre towards fingers already
    // lifted.
    forgetEndedTouches();
    for (const auto& touch : touches) {
        if (touch && std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) touches_.push_back(touch);
    }
    lastLocation_ = locationInView(nullptr);
}

void UIGestureRecognizer::touchesMoved(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
    lastLocation_ = locationInView(nullptr);
}

void UIGestureRecognizer::touchesEnded(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
    // The lifted touches are still in touches_ here, so they count towards the centre until
    // forgetEndedTouches drops them.
    lastLocation_ = locationInView(nullptr);
}

void UIGestureRecognizer::touchesCancelled(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
    lastLocation_ = locationInView(nullptr);
}

void UIGestureRecognizer::forgetEndedTouches() {
    // Saved before the removal: after a single finger lifts at (50, 60), locationInView still
    // answers (50, 60) with the list empty.
    if (!touches_.empty()) lastLocation_ = locationInView(nullptr);
    std::erase_if(touches_, [](const std::shared_ptr<UITouch>& touch) { return finished(*touch); });
}

// Empty because platformReset does the base class's own clearing; overrides clear only what they
// add.
void UIGestureRecognizer::reset() {}

// Preventing is the default on both sides; the arena spares the other recogniser if either hook
// says no.
bool UIGestureRecognizer::canPreventGestureRecognizer(const UIGestureRecognizer&) const { return true; }

bool UIGestureRecognizer::canBePreventedByGestureRecognizer(const UIGestureRecognizer&) const { return true; }

std::string UIGestureRecognizer::description() const {
    static constexpr const char* kStates[] = {"Possible", "Began", "Changed", "Ended", "Cancelled", "Failed"};
    // The state's number is the index, so the names must stay in the order of the enum.
    return Object::description() + " state = " + kStates[static_cast<int>(state_)] +
           (enabled_ ? "" : "; enabled = NO");
}

}  // namespace ovp
