// UISwitch: value, tints and the flip.
#include "platform/ui/controls/UISwitch.h"

#include "platform/ui/drawing/UIColor.h"

namespace ovp {

// Holds an on/off flag in a control of fixed size, where setOn() is silent and a tap goes through
// hostFlip(), which inverts the flag with setOn() and then sends value-changed.
OVP_DEFINE_CLASS(UISwitch) {
    builder.property("on", "isOn", OVP_IMPL(isOn), [](UISwitch& self, bool on) { self.setOn(on); })
        .method("setOn:animated:", OVP_IMPL(setOn))
        .property("onTintColor", OVP_IMPL(onTintColor), OVP_IMPL(setOnTintColor))
        .property("thumbTintColor", OVP_IMPL(thumbTintColor), OVP_IMPL(setThumbTintColor));
}

std::shared_ptr<UIView> UISwitch::initWithFrame(const CGRect& frame) {
    // Passes kSize in place of the caller's size: a 100 by 100 frame at (10, 20) becomes 51 by 31
    // at (10, 20).
    return UIControl::initWithFrame({frame.origin, kSize});
}

void UISwitch::setOn(bool on, bool animated) {
    (void)animated;
    on_ = on;
}

void UISwitch::setOnTintColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setOnTintColor:");
    onTintColor_ = color;
}

void UISwitch::setThumbTintColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setThumbTintColor:");
    thumbTintColor_ = color;
}

bool UISwitch::hostFlip() {
    if (!hostCanInteract()) return false;
    // Keeps the switch alive while the actions run, since one may drop the last outside reference.
    auto self = std::static_pointer_cast<UISwitch>(shared_from_this());
    setOn(!on_, true);
    sendActionsForControlEvents(UIControlEvents::ValueChanged);
    return true;
}

}  // namespace ovp
