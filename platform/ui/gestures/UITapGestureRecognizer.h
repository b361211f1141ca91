// UITapGestureRecognizer: a discrete gesture: recognised when the last finger of the
// numberOfTapsRequired-th tap lifts, each tap made with numberOfTouchesRequired fingers
// that moved no more than kAllowableMovement points. Between taps it waits up to
// kNextTapInterval seconds (a timer on the main run loop) for the next one, then fails.
#pragma once

#include <map>
#include <memory>

#include "platform/foundation/loop/Timer.h"
#include "platform/ui/gestures/UIGestureRecognizer.h"

namespace ovp {

class UITapGestureRecognizer : public UIGestureRecognizer {
    OVP_CLASS(UITapGestureRecognizer, UIGestureRecognizer)
public:
    static constexpr CGFloat kAllowableMovement = 10;
    static constexpr double kNextTapInterval = 0.35;

    ~UITapGestureRecognizer() override;

    int64_t numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int64_t taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    int64_t numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int64_t touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

    void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void reset() override;

protected:
    bool isAwaitingMoreTouches() const override { return awaitingTap_; }

private:
    void stopWaiting();

    int64_t tapsRequired_ = 1;
    int64_t touchesRequired_ = 1;
    int64_t tapsSeen_ = 0;
    size_t mostTouches_ = 0;
    bool awaitingTap_ = false;
    std::map<const UITouch*, CGPoint> starts_;  // root coordinates
    std::shared_ptr<Timer> nextTapTimer_;
};

}  // namespace ovp
