// UIGestureRecognizer: the base of the recognisers: targets and actions (by selector, and
// C++ callbacks), the state machine, the delegate, the view it is attached to, the touches
// of its current gesture with their location, and the relations between recognisers that
// see the same touches (failure requirements, simultaneous recognition, prevention).
//
// States (UIGestureRecognizerState, the platform's numbers): possible 0, began 1, changed 2,
// ended (recognised) 3, cancelled 4, failed 5. Subclasses move through them with setState,
// as the platform's subclass interface does:
// - possible -> began or ended: first the delegate's gestureRecognizerShouldBegin: (no
//   fails the recogniser); then, while a recogniser it must wait for (its failure
//   requirements) is undecided, the change waits and is applied once they have failed (it
//   fails when one of them is recognised); then other recognisers of the same touches are
//   prevented (failed, or cancelled when they had begun) unless either delegate lets both
//   recognise simultaneously or canPreventGestureRecognizer:/canBePreventedByGestureRecognizer:
//   say no.
// - began -> began counts as changed; began or changed -> changed, ended or cancelled.
// - possible -> failed. Anything else is ignored, as the platform ignores it.
// Actions go to every target (performSelector(action, recogniser)) and callback in the
// began, changed, ended and cancelled states, at once. After ended, cancelled or failed the
// platform resets the recogniser (state possible again, then reset()) at the end of the
// event, and it sees no more touches of that sequence.
//
// Touches come from the host (UITouchSequence, UIGestureHost), to every enabled recogniser
// of the touched view and its superviews whose delegate accepts them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/gestures/UIEvent.h"
#include "platform/ui/gestures/UITouch.h"

namespace ovp {

class UIGestureArena;
class UIView;

enum class UIGestureRecognizerState : int64_t {
    Possible = 0,
    Began = 1,
    Changed = 2,
    Ended = 3,
    Cancelled = 4,
    Failed = 5,
    Recognized = Ended,
};

class UIGestureRecognizer : public Object {
    OVP_CLASS(UIGestureRecognizer, Object)
public:
    using State = UIGestureRecognizerState;
    using Callback = std::function<void(UIGestureRecognizer& recognizer)>;

    // The states actions were sent in are kept (the last kMaxRecordedActions) for tests and
    // the web preview.
    static constexpr size_t kMaxRecordedActions = 256;

    UIGestureRecognizer();
    ~UIGestureRecognizer() override;

    // initWithTarget:action: (an empty action adds no target). Returns the recogniser.
    virtual std::shared_ptr<UIGestureRecognizer> initWithTarget(const std::shared_ptr<Object>& target,
                                                                std::string_view action);
    template <typename T>
    static std::shared_ptr<T> make(const std::shared_ptr<Object>& target = nullptr, std::string_view action = {}) {
        auto recognizer = std::make_shared<T>();
        recognizer->initWithTarget(target, action);
        return recognizer;
    }

    // Targets are not kept alive; a pair added twice is kept once. removeTarget with a null
    // target removes the action from every target, with an empty action every action of the
    // target.
    void addTarget(const std::shared_ptr<Object>& target, std::string_view action);
    void removeTarget(const std::shared_ptr<Object>& target, std::string_view action);
    void addCallback(Callback callback);
    // The live targets with their actions.
    std::vector<std::pair<std::shared_ptr<Object>, std::string>> targets() const;

    State state() const { return state_; }
    void setState(State state);

    std::shared_ptr<Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<Object>& delegate) { delegate_ = delegate; }
    bool isEnabled() const { return enabled_; }
    // Disabling a recogniser in the middle of a gesture cancels (or fails) it.
    void setEnabled(bool enabled);
    std::shared_ptr<UIView> view() const { return view_.lock(); }
    // Set by UIView's addGestureRecognizer: (through the selector "_setView:").
    void setView(const std::shared_ptr<UIView>& view) { view_ = view; }

    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }
    bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
    void setDelaysTouchesEnded(bool delays) { delaysTouchesEnded_ = delays; }

    // This recogniser recognises only once `other` has failed (when both see the touches).
    void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other);
    std::vector<std::shared_ptr<UIGestureRecognizer>> failureRequirements() const;

    // The centroid of the gesture's touches in the view's coordinates (the hierarchy's top for
    // nullptr); after the touches are gone, where they were last.
    CGPoint locationInView(const std::shared_ptr<UIView>& view) const;
    CGPoint locationOfTouch(size_t index, const std::shared_ptr<UIView>& view) const;
    size_t numberOfTouches() const { return touches_.size(); }

    // The touch callbacks; overrides call up first (the base keeps the touches).
    virtual void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
    virtual void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
    virtual void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
    virtual void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
    // Called by the platform after the gesture finished (the state is possible again).
    virtual void reset();
    virtual bool canPreventGestureRecognizer(const UIGestureRecognizer& other) const;
    virtual bool canBePreventedByGestureRecognizer(const UIGestureRecognizer& other) const;

    // What happened: the states actions were sent in, and how often the platform reset it.
    const std::vector<State>& actionStates() const { return actionStates_; }
    size_t resetCount() const { return resetCount_; }

    std::string description() const override;

protected:
    const UITouchSet& trackedTouches() const { return touches_; }
    // True while the recogniser waits for more touches after these ended (a second tap):
    // it is then not failed when the sequence ends.
    virtual bool isAwaitingMoreTouches() const { return false; }

private:
    friend class UIGestureArena;
    friend class UITouchSequence;

    struct Target {
        WeakRef<Object> target;
        std::string action;
    };

    void applyState(State state);
    void sendActions();
    void platformReset();
    void forgetEndedTouches();
    bool askShouldBegin();

    std::vector<Target> targets_;
    std::vector<Callback> callbacks_;
    State state_ = State::Possible;
    WeakRef<Object> delegate_;
    WeakRef<UIView> view_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    bool delaysTouchesEnded_ = true;
    std::vector<WeakRef<UIGestureRecognizer>> requirements_;
    UITouchSet touches_;
    CGPoint lastLocation_;  // root coordinates
    std::shared_ptr<UIGestureArena> arena_;
    std::vector<State> actionStates_;
    size_t resetCount_ = 0;
};

}  // namespace ovp
