// UISwitch: an on/off switch with its on tint and thumb tint. hostFlip() is a finger's flip:
// the value changes and value-changed is sent, as on the device.
#pragma once

#include <memory>

#include "platform/ui/controls/UIControl.h"

namespace ovp {

class UISwitch : public UIControl {
    OVP_CLASS(UISwitch, UIControl)
public:
    static constexpr CGSize kSize{51, 31};

    UISwitch() { setFrame({{0, 0}, kSize}); }
    // A switch always has the platform's size; the frame's origin is kept.
    std::shared_ptr<UIView> initWithFrame(const CGRect& frame) override;

    bool isOn() const { return on_; }
    // Sends nothing (as setting the value from code does not).
    virtual void setOn(bool on, bool animated = false);
    std::shared_ptr<UIColor> onTintColor() const { return onTintColor_; }
    virtual void setOnTintColor(const std::shared_ptr<UIColor>& color);
    std::shared_ptr<UIColor> thumbTintColor() const { return thumbTintColor_; }
    virtual void setThumbTintColor(const std::shared_ptr<UIColor>& color);

    bool hostFlip();
    bool hostTap() override { return hostFlip(); }

    CGSize sizeThatFits(CGSize) const override { return kSize; }

private:
    bool on_ = false;
    std::shared_ptr<UIColor> onTintColor_;
    std::shared_ptr<UIColor> thumbTintColor_;
};

}  // namespace ovp
