// ForceTouchGestureRecognizer: the threshold test and the haptic (see the header).
#include "src/views/ForceTouchGestureRecognizer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/app/UIDevice.h"
#include "platform/ui/gestures/UIEvent.h"
#include "platform/ui/gestures/UITouch.h"
#include "platform/ui/media/AudioServices.h"
#include "platform/ui/media/UIImpactFeedbackGenerator.h"

namespace ovp {

OVP_DEFINE_CLASS(ForceTouchGestureRecognizer) {
    builder.method("force", OVP_IMPL(force))
        .method("triggerForce", OVP_IMPL(triggerForce))
        .method("setTriggerForce:", OVP_IMPL(setTriggerForce))
        .method("triggerOncePerTouch", OVP_IMPL(triggerOncePerTouch))
        .method("setTriggerOncePerTouch:", OVP_IMPL(setTriggerOncePerTouch))
        .method("triggerWithState:touches:", [](ForceTouchGestureRecognizer& self, int64_t state, const Value& touches) {
            UITouchSet set;
            if (const Array* list = touches.asArray()) {
                for (const Value& touch : *list) {
                    // Entries that are not touches are dropped. An argument that is not an array
                    // leaves the set empty, and triggerWithState then changes nothing.
                    if (auto object = touch.objectAs<UITouch>()) set.push_back(object);
                }
            }
            self.triggerWithState(static_cast<UIGestureRecognizerState>(state), set);
        });
}

ForceTouchGestureRecognizer::ForceTouchGestureRecognizer() { applyDefaults(); }

std::shared_ptr<UIGestureRecognizer> ForceTouchGestureRecognizer::initWithTarget(const std::shared_ptr<Object>& target,
                                                                                 std::string_view action) {
    auto recognizer = UIGestureRecognizer::initWithTarget(target, action);
    // Defaults are applied again after the base class is set up, so a trigger force or
    // once-per-touch choice made before this call is lost.
    applyDefaults();
    return recognizer;
}

void ForceTouchGestureRecognizer::applyDefaults() {
    // The view underneath keeps receiving its touches even when this gesture is recognised.
    setCancelsTouchesInView(false);
    maximumForce_ = kDefaultMaximumForce;
    triggerForce_ = kDefaultTriggerForce;
    triggerOncePerTouch_ = true;
}

void ForceTouchGestureRecognizer::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    // The event's full set of touches is preferred over the changed ones; either way
    // triggerWithState looks only at the first.
    triggerWithState(State::Began, event ? event->allTouches() : touches);
}

void ForceTouchGestureRecognizer::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    triggerWithState(State::Changed, event ? event->allTouches() : touches);
}

void ForceTouchGestureRecognizer::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    // A touch that lifts at the threshold still fires; one below it ends the gesture unfired.
    if (!triggerWithState(State::Changed, event ? event->allTouches() : touches)) endWithoutFiring();
}

void ForceTouchGestureRecognizer::touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
    UIGestureRecognizer::touchesCancelled(touches, event);
    endWithoutFiring();
}

// Any state other than these three, such as Ended after a firing, is left alone.
void ForceTouchGestureRecognizer::endWithoutFiring() {
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Cancelled);
    } else if (state() == State::Possible) {
        setState(State::Failed);
    }
}

bool ForceTouchGestureRecognizer::triggerWithState(State next, const UITouchSet& touches) {
    // Without a first touch the force, the maximum and the state all stay as they were.
    if (touches.empty() || !touches.front()) return false;
    const UITouch& touch = *touches.front();
    // The maximum can only shrink until reset. A touch that could reach 6 is still measured
    // against 4, so a force of 3.3 gives 0.825 and passes the default threshold, and a force of 6
    // gives 1.5.
    maximumForce_ = std::min(maximumForce_, static_cast<double>(touch.maximumPossibleForce()));
    // Without force sensing this is 0/0, which is no number and never reaches the threshold.
    force_ = static_cast<double>(touch.force()) / maximumForce_;
    if (!recognized_ && force_ >= triggerForce_) {
        // The latch is set only in once-per-touch mode. With that mode off, each later event at or
        // above the threshold fires again, haptic included.
        recognized_ = triggerOncePerTouch_;
        generateFeedback();
        setState(State::Ended);
        return true;
    }
    setState(next);
    return false;
}

// This clears what belongs to one gesture. Without it a small maximum or the latch from the last
// touch would carry over to the next. The trigger force and the once-per-touch choice are settings
// and survive.
void ForceTouchGestureRecognizer::reset() {
    UIGestureRecognizer::reset();
    force_ = 0;
    maximumForce_ = kDefaultMaximumForce;
    recognized_ = false;
}

// Answering false to every recogniser lets scrolling, taps and other gestures go on while this one
// is recognised.
bool ForceTouchGestureRecognizer::canPreventGestureRecognizer(const UIGestureRecognizer&) const { return false; }

void ForceTouchGestureRecognizer::generateFeedback() {
    // strtof reads the leading number and stops at a second dot, so "9.3.5" becomes 9.3 and
    // "10.3.1" becomes 10.3. Comparing numbers matters, as text order would put "9" after "10".
    const float version = std::strtof(UIDevice::currentDevice()->systemVersion().c_str(), nullptr);
    if (version >= 10) {
        auto generator = std::make_shared<UIImpactFeedbackGenerator>(UIImpactFeedbackStyle::Light);
        generator->prepare();
        generator->impactOccurred();
    } else {
        AudioServicesPlaySystemSound(kVibrationSound);
    }
}

}  // namespace ovp
