// UIGestureArena: the recognisers that see one gesture's touches, and what the platform
// decides between them: who waits for whom (failure requirements), who prevents whom, when
// a finished recogniser is reset. A touch sequence (UITouchSequence) makes or joins the arena;
// an arena stays current after its touches end while one of its recognisers is undecided
// (waiting for a second tap, or waiting for another to fail), so the next touches join it.
// Internal to the gesture code.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/WeakRef.h"
#include "platform/ui/gestures/UIGestureRecognizer.h"

namespace ovp {

class UIGestureArena : public std::enable_shared_from_this<UIGestureArena> {
public:
    using State = UIGestureRecognizerState;

    // The current arena while it has undecided recognisers, else a new one.
    static std::shared_ptr<UIGestureArena> joinOrCreate();

    // A new touch sequence begins: recognisers that decided in an earlier one start over.
    void startSequence();
    // Takes part in the gesture (once).
    void add(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    // The members that receive the touches: alive, enabled, in this arena, not finished in
    // this sequence and not waiting with a decision.
    std::vector<std::shared_ptr<UIGestureRecognizer>> receivers() const;

    // From UIGestureRecognizer::setState: possible -> began or ended, after shouldBegin.
    void attemptRecognition(UIGestureRecognizer& recognizer, State next);
    void noteFailed(UIGestureRecognizer& recognizer);

    // Around each event: then ended touches are forgotten and finished recognisers reset.
    // Changes made outside an event (a recogniser's timer) settle at once.
    void beginEvent() { delivering_ = true; }
    void endOfEvent();
    void settleUnlessDelivering() {
        if (!delivering_) settle();
    }
    // After the last touch is up: recognisers that could still recognise but wait for
    // nothing fail; then the finished ones are reset.
    void endOfSequence();

private:
    enum class Outcome { Undecided, Recognized, Failed };
    struct Member {
        WeakRef<UIGestureRecognizer> recognizer;
        Outcome outcome = Outcome::Undecided;
        bool finished = false;           // reset in this sequence; no more touches
        std::optional<State> pending;    // a recognition waiting for requirements
    };

    Member* find(const UIGestureRecognizer& recognizer);
    bool belongs(const UIGestureRecognizer& recognizer) const;
    // Whether `recognizer` must wait for `other` to fail.
    bool mustWaitFor(UIGestureRecognizer& recognizer, UIGestureRecognizer& other) const;
    bool simultaneous(UIGestureRecognizer& a, UIGestureRecognizer& b) const;
    void apply(UIGestureRecognizer& recognizer, State next);
    void fail(UIGestureRecognizer& recognizer);
    void settle();

    std::vector<Member> members_;
    bool sequenceActive_ = false;
    bool delivering_ = false;
};

}  // namespace ovp
