// UISlider: a value between a minimum and a maximum (0 to 1 by default), kept inside them,
// with its track and thumb colours. hostMoveTo() drags the thumb to a value: the value
// changes (clamped) and value-changed is sent, once for the move whether the slider is
// continuous or reports only when the finger lifts.
#pragma once

#include <memory>

#include "platform/ui/controls/UIControl.h"

namespace ovp {

class UIImage;

class UISlider : public UIControl {
    OVP_CLASS(UISlider, UIControl)
public:
    float value() const { return value_; }
    virtual void setValue(float value, bool animated = false);
    float minimumValue() const { return minimum_; }
    // Moves the maximum up to the minimum when needed and keeps the value inside.
    virtual void setMinimumValue(float minimum);
    float maximumValue() const { return maximum_; }
    virtual void setMaximumValue(float maximum);
    bool isContinuous() const { return continuous_; }
    virtual void setContinuous(bool continuous) { continuous_ = continuous; }

    std::shared_ptr<UIColor> minimumTrackTintColor() const { return minimumTrackTintColor_; }
    void setMinimumTrackTintColor(const std::shared_ptr<UIColor>& color);
    std::shared_ptr<UIColor> maximumTrackTintColor() const { return maximumTrackTintColor_; }
    void setMaximumTrackTintColor(const std::shared_ptr<UIColor>& color);
    std::shared_ptr<UIColor> thumbTintColor() const { return thumbTintColor_; }
    void setThumbTintColor(const std::shared_ptr<UIColor>& color);
    std::shared_ptr<UIImage> minimumValueImage() const { return minimumValueImage_; }
    void setMinimumValueImage(const std::shared_ptr<UIImage>& image) { minimumValueImage_ = image; }
    std::shared_ptr<UIImage> maximumValueImage() const { return maximumValueImage_; }
    void setMaximumValueImage(const std::shared_ptr<UIImage>& image) { maximumValueImage_ = image; }

    bool hostMoveTo(float value);

    CGSize sizeThatFits(CGSize size) const override { return {size.width > 0 ? size.width : 118, 31}; }

private:
    float value_ = 0;
    float minimum_ = 0;
    float maximum_ = 1;
    bool continuous_ = true;
    std::shared_ptr<UIColor> minimumTrackTintColor_;
    std::shared_ptr<UIColor> maximumTrackTintColor_;
    std::shared_ptr<UIColor> thumbTintColor_;
    std::shared_ptr<UIImage> minimumValueImage_;
    std::shared_ptr<UIImage> maximumValueImage_;
};

}  // namespace ovp
