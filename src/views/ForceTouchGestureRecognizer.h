// ForceTouchGestureRecognizer: fires once a touch presses at least as hard as `triggerForce`
// (the touch's force over the smallest maximum force seen in the gesture, which starts at
// 4.0), with a light haptic tap (a vibration on systems before 10). Exported for bundles; the
// library does not use it itself.
//
// States follow the platform's rules for a continuous gesture: a touch below the threshold
// begins it and moves change it; reaching the threshold ends it (recognised); lifting or
// cancelling the touch before that cancels a begun gesture (fails one that had not begun). A
// gesture fires once per touch unless triggerOncePerTouch is turned off. Screens without force
// sensing (maximum force 0) never fire.
//
// Thread: main queue only.
#pragma once

#include <cstdint>

#include "platform/ui/gestures/UIGestureRecognizer.h"

namespace ovp {

class ForceTouchGestureRecognizer : public UIGestureRecognizer {
    OVP_CLASS(ForceTouchGestureRecognizer, UIGestureRecognizer)
public:
    static constexpr double kDefaultMaximumForce = 4.0;
    // 0.8 as the platform's single-precision property holds it.
    static constexpr double kDefaultTriggerForce = static_cast<double>(0.8f);
    static constexpr uint32_t kVibrationSound = 4095;

    ForceTouchGestureRecognizer();

    std::shared_ptr<UIGestureRecognizer> initWithTarget(const std::shared_ptr<Object>& target,
                                                        std::string_view action) override;

    void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void reset() override;
    bool canPreventGestureRecognizer(const UIGestureRecognizer& other) const override;

    // triggerWithState:touches: fires (state ended) when the first touch reaches the threshold,
    // else moves to `state`. Answers whether it fired.
    bool triggerWithState(State state, const UITouchSet& touches);

    double force() const { return force_; }
    double triggerForce() const { return triggerForce_; }
    void setTriggerForce(double force) { triggerForce_ = static_cast<double>(static_cast<float>(force)); }
    bool triggerOncePerTouch() const { return triggerOncePerTouch_; }
    void setTriggerOncePerTouch(bool once) { triggerOncePerTouch_ = once; }
    double maximumForce() const { return maximumForce_; }

private:
    void applyDefaults();
    void generateFeedback();
    // What a touch that ends or is cancelled before firing reports.
    void endWithoutFiring();

    double force_ = 0;
    double triggerForce_ = kDefaultTriggerForce;
    bool triggerOncePerTouch_ = true;
    double maximumForce_ = kDefaultMaximumForce;
    bool recognized_ = false;
};

}  // namespace ovp
