// UIPanGestureRecognizer: a continuous gesture that begins once the fingers' centroid has
// moved kHysteresis points with between minimumNumberOfTouches and maximumNumberOfTouches
// fingers down; every later move is a change; it ends when fewer than the minimum remain.
// The translation is the centroid's movement since the start (or since setTranslation),
// read in any view's coordinates; the velocity is that of the last move, per second.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/ui/gestures/UIGestureRecognizer.h"

namespace ovp {

class UIPanGestureRecognizer : public UIGestureRecognizer {
    OVP_CLASS(UIPanGestureRecognizer, UIGestureRecognizer)
public:
    static constexpr CGFloat kHysteresis = 10;

    int64_t minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(int64_t touches) { minimumTouches_ = touches < 1 ? 1 : touches; }
    int64_t maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(int64_t touches) { maximumTouches_ = touches < 1 ? 1 : touches; }

    CGPoint translationInView(const std::shared_ptr<UIView>& view) const;
    void setTranslation(CGPoint translation, const std::shared_ptr<UIView>& view);
    CGPoint velocityInView(const std::shared_ptr<UIView>& view) const;

    void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
    void reset() override;

private:
    // The centroid of the fingers still down, in root coordinates; false when none is.
    bool centroid(CGPoint& point) const;
    void recentre();

    int64_t minimumTouches_ = 1;
    int64_t maximumTouches_ = std::numeric_limits<int32_t>::max();
    CGPoint start_;      // root coordinates
    CGPoint current_;    // root coordinates
    CGPoint velocity_;   // root points per second
    double lastTime_ = 0;
    bool tracking_ = false;
};

}  // namespace ovp
