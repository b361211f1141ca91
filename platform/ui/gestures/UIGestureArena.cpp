// UIGestureArena: requirements, prevention and resets between the recognisers of one gesture.
#include "platform/ui/gestures/UIGestureArena.h"

#include <algorithm>

#include "platform/ui/gestures/UIGestureRecognizerDelegate.h"

namespace ovp {

namespace {

// Settles the competition between the recognisers of one gesture. A recogniser's state change
// arrives through attemptRecognition or noteFailed; the arena then lets it through, holds it in
// pending, or fails it, and each decision can release or stop others, so apply, fail and
// noteFailed call one another. Membership is two-sided: an entry in members_ counts only while the
// recogniser's arena_ still points here. Resets by settle() wait until the event is over while one
// is being delivered.
std::weak_ptr<UIGestureArena>& currentArena() {
    // Allocated once and not deleted, so it outlives static destruction. The pointer is weak: the
    // members' arena_ pointers keep an arena alive, not this one.
    static std::weak_ptr<UIGestureArena>* const current = new std::weak_ptr<UIGestureArena>();
    return *current;
}

// A delegate of the C++ interface is called directly, another one by selector. No delegate, or one
// without the selector, counts as no.
bool askDelegate(UIGestureRecognizer& recognizer, UIGestureRecognizer& other, std::string_view selector,
                 bool (UIGestureRecognizerDelegate::*member)(UIGestureRecognizer&, UIGestureRecognizer&)) {
    std::shared_ptr<Object> delegate = recognizer.delegate();
    if (!delegate) return false;
    if (auto* typed = dynamic_cast<UIGestureRecognizerDelegate*>(delegate.get())) {
        return (typed->*member)(recognizer, other);
    }
    if (!delegate->respondsToSelector(selector)) return false;
    return delegate
        ->performSelector(selector, Value(recognizer.weak_from_this().lock()), Value(other.weak_from_this().lock()))
        .boolValue();
}

bool isFinal(UIGestureRecognizerState state) {
    return state == UIGestureRecognizerState::Ended || state == UIGestureRecognizerState::Cancelled ||
           state == UIGestureRecognizerState::Failed;
}

}  // namespace

std::shared_ptr<UIGestureArena> UIGestureArena::joinOrCreate() {
    std::shared_ptr<UIGestureArena> arena = currentArena().lock();
    const bool undecided = arena && std::any_of(arena->members_.begin(), arena->members_.end(), [&](const Member& m) {
        auto recognizer = m.recognizer.lock();
        return recognizer && arena->belongs(*recognizer) && m.outcome == Outcome::Undecided;
    });
    // One live undecided member is enough to keep the arena; otherwise the new touches start with
    // a fresh one.
    if (!undecided) {
        arena = std::make_shared<UIGestureArena>();
        currentArena() = arena;
    }
    return arena;
}

void UIGestureArena::startSequence() {
    sequenceActive_ = true;
    // Drops dead members and those that add() of another arena has since taken over.
    std::erase_if(members_, [this](const Member& m) {
        auto recognizer = m.recognizer.lock();
        return !recognizer || !belongs(*recognizer);
    });
    for (Member& member : members_) {
        // Undecided members are left alone, so a recogniser waiting for a second tap, or holding a
        // pending recognition, carries on across sequences.
        if (member.outcome != Outcome::Undecided) {
            member.outcome = Outcome::Undecided;
            member.finished = false;
        }
    }
}

void UIGestureArena::add(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (!recognizer || find(*recognizer)) return;
    // This also takes the recogniser out of its former arena, whose belongs() turns false for it.
    recognizer->arena_ = shared_from_this();
    members_.push_back({recognizer, Outcome::Undecided, false, std::nullopt});
}

std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureArena::receivers() const {
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    for (const Member& member : members_) {
        auto recognizer = member.recognizer.lock();
        // A pending member has already made its decision, so more touches must not reach it.
        if (!recognizer || !belongs(*recognizer) || member.finished || member.pending || !recognizer->isEnabled()) {
            continue;
        }
        result.push_back(std::move(recognizer));
    }
    return result;
}

UIGestureArena::Member* UIGestureArena::find(const UIGestureRecognizer& recognizer) {
    for (Member& member : members_) {
        if (member.recognizer.lock().get() == &recognizer) return &member;
    }
    return nullptr;
}

bool UIGestureArena::belongs(const UIGestureRecognizer& recognizer) const { return recognizer.arena_.get() == this; }

bool UIGestureArena::mustWaitFor(UIGestureRecognizer& recognizer, UIGestureRecognizer& other) const {
    // Explicit requirements are checked first; only then are the delegates of both sides asked,
    // and a yes from either one makes the recogniser wait.
    for (const auto& required : recognizer.requirements_) {
        if (required.lock().get() == &other) return true;
    }
    return askDelegate(recognizer, other, "gestureRecognizer:shouldRequireFailureOfGestureRecognizer:",
                       &UIGestureRecognizerDelegate::shouldRequireFailureOfGestureRecognizer) ||
           askDelegate(other, recognizer, "gestureRecognizer:shouldBeRequiredToFailByGestureRecognizer:",
                       &UIGestureRecognizerDelegate::shouldBeRequiredToFailByGestureRecognizer);
}

// One yes is enough, from the delegate of either side.
bool UIGestureArena::simultaneous(UIGestureRecognizer& a, UIGestureRecognizer& b) const {
    constexpr const char* kSelector = "gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:";
    return askDelegate(a, b, kSelector, &UIGestureRecognizerDelegate::shouldRecognizeSimultaneouslyWithGestureRecognizer) ||
           askDelegate(b, a, kSelector, &UIGestureRecognizerDelegate::shouldRecognizeSimultaneouslyWithGestureRecognizer);
}

// Passes the recognition on only when every recogniser it must wait for has failed. Take a single
// tap that requires a double tap to fail: its Ended is held while the double tap is undecided,
// applied once that fails, and turned into Failed if the double tap is recognised.
void UIGestureArena::attemptRecognition(UIGestureRecognizer& recognizer, State next) {
    Member* member = find(recognizer);
    if (!member) {
        recognizer.applyState(next);
        return;
    }
    bool waiting = false;
    for (size_t i = 0; i < members_.size(); ++i) {
        auto other = members_[i].recognizer.lock();
        if (!other || other.get() == &recognizer || !belongs(*other) || !mustWaitFor(recognizer, *other)) continue;
        if (members_[i].outcome == Outcome::Recognized) return fail(recognizer);
        if (members_[i].outcome == Outcome::Undecided) waiting = true;
    }
    if (waiting) {
        // The recogniser itself still reads Possible while its next state is held here; noteFailed
        // picks it up.
        member->pending = next;
        return;
    }
    apply(recognizer, next);
}

void UIGestureArena::apply(UIGestureRecognizer& recognizer, State next) {
    if (Member* member = find(recognizer)) {
        member->pending.reset();
        // Recorded before applyState, because that runs the actions, and an action that calls back
        // into the arena must find the decision made.
        member->outcome = Outcome::Recognized;
    }
    recognizer.applyState(next);
    // Prevention: the others give way unless they may recognise alongside.
    for (size_t i = 0; i < members_.size(); ++i) {
        // Members are reached by index because the calls below run actions and delegates, which
        // may add members and so invalidate iterators.
        auto other = members_[i].recognizer.lock();
        if (!other || other.get() == &recognizer || !belongs(*other)) continue;
        // A recogniser that needed this one to fail has lost, so neither simultaneous recognition
        // nor the prevention hooks can spare it.
        const bool dependent = mustWaitFor(*other, recognizer);
        if (!dependent) {
            if (simultaneous(recognizer, *other)) continue;
            if (!recognizer.canPreventGestureRecognizer(*other) || !other->canBePreventedByGestureRecognizer(recognizer)) {
                continue;
            }
        }
        const State state = other->state();
        if (state == State::Possible && members_[i].outcome == Outcome::Undecided) {
            fail(*other);
        } else if (state == State::Began || state == State::Changed) {
            // It had already begun, so its targets are told of the cancellation; the Possible one
            // above fails without an action.
            other->applyState(State::Cancelled);
        }
    }
    if (!delivering_) settle();
}

void UIGestureArena::fail(UIGestureRecognizer& recognizer) {
    recognizer.applyState(State::Failed);
    noteFailed(recognizer);
}

// Records the failure, then looks again at each held recognition. One whose requirements have all
// failed is applied, which may in turn fail others; one with a recognised requirement fails, which
// leads back here for those waiting on it.
void UIGestureArena::noteFailed(UIGestureRecognizer& recognizer) {
    if (Member* member = find(recognizer)) {
        member->pending.reset();
        member->outcome = Outcome::Failed;
    }
    // Recognisers waiting for this one may go ahead now.
    for (size_t i = 0; i < members_.size(); ++i) {
        if (!members_[i].pending) continue;
        auto waiting = members_[i].recognizer.lock();
        if (!waiting || !belongs(*waiting)) continue;
        bool undecided = false;
        bool beaten = false;
        for (size_t j = 0; j < members_.size(); ++j) {
            auto other = members_[j].recognizer.lock();
            if (!other || other == waiting || !belongs(*other) || !mustWaitFor(*waiting, *other)) continue;
            if (members_[j].outcome == Outcome::Recognized) beaten = true;
            if (members_[j].outcome == Outcome::Undecided) undecided = true;
        }
        // A recognised requirement outweighs undecided ones: there is no point in waiting any
        // longer.
        if (beaten) {
            fail(*waiting);
        } else if (!undecided) {
            // The held state is passed by value, so apply() can clear pending without losing it.
            apply(*waiting, *members_[i].pending);
        }
    }
    if (!delivering_) settle();
}

void UIGestureArena::settle() {
    for (size_t i = 0; i < members_.size(); ++i) {
        auto recognizer = members_[i].recognizer.lock();
        // A member with a held recognition is skipped, since its outcome is still to come.
        if (!recognizer || !belongs(*recognizer) || members_[i].pending || !isFinal(recognizer->state())) continue;
        // The reset puts the state back to Possible, so this flag is what keeps the member from
        // receiving more touches in the same sequence.
        members_[i].finished = true;
        recognizer->platformReset();
    }
}

void UIGestureArena::endOfEvent() {
    delivering_ = false;
    for (const Member& member : members_) {
        if (auto recognizer = member.recognizer.lock(); recognizer && belongs(*recognizer)) {
            // Must come before settle(): it saves the last location from the touches, which a
            // reset clears.
            recognizer->forgetEndedTouches();
        }
    }
    settle();
}

void UIGestureArena::endOfSequence() {
    sequenceActive_ = false;
    for (size_t i = 0; i < members_.size(); ++i) {
        auto recognizer = members_[i].recognizer.lock();
        if (!recognizer || !belongs(*recognizer) || members_[i].pending) continue;
        // A recogniser that awaits more touches stays undecided, and that is what makes
        // joinOrCreate() return this arena for the next sequence.
        if (members_[i].outcome == Outcome::Undecided && recognizer->state() == State::Possible &&
            !recognizer->isAwaitingMoreTouches()) {
            fail(*recognizer);
        }
    }
    settle();
}

}  // namespace ovp
