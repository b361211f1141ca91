// UISlider: the clamped value, its limits and the drag.
#include "platform/ui/controls/UISlider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/drawing/UIColor.h"

namespace ovp {

// Keeps a float between two movable limits and plays a drag on it. The setters send no control
// events; hostMoveTo() goes through setValue() and wraps it in the events of a touch. Each limit
// setter clamps the value again, so minimum_ <= value_ <= maximum_ holds throughout.
OVP_DEFINE_CLASS(UISlider) {
    builder.property("value", OVP_IMPL(value), [](UISlider& self, float value) { self.setValue(value); })
        .method("setValue:animated:", OVP_IMPL(setValue))
        .property("minimumValue", OVP_IMPL(minimumValue), OVP_IMPL(setMinimumValue))
        .property("maximumValue", OVP_IMPL(maximumValue), OVP_IMPL(setMaximumValue))
        .property("continuous", "isContinuous", OVP_IMPL(isContinuous), OVP_IMPL(setContinuous))
        .property("minimumTrackTintColor", OVP_IMPL(minimumTrackTintColor), OVP_IMPL(setMinimumTrackTintColor))
        .property("maximumTrackTintColor", OVP_IMPL(maximumTrackTintColor), OVP_IMPL(setMaximumTrackTintColor))
        .property("thumbTintColor", OVP_IMPL(thumbTintColor), OVP_IMPL(setThumbTintColor));
}

void UISlider::setValue(float value, bool animated) {
    (void)animated;
    // NaN compares false with both limits, so std::clamp would hand it back and it would be
    // stored.
    if (std::isnan(value)) return;
    value_ = std::clamp(value, minimum_, maximum_);
}

void UISlider::setMinimumValue(float minimum) {
    if (std::isnan(minimum)) return;
    minimum_ = minimum;
    // The other limit moves before the clamp, since std::clamp needs low <= high. From limits 0 to
    // 1 and value 0.5, a minimum of 3 makes all three 3.
    maximum_ = std::max(maximum_, minimum_);
    value_ = std::clamp(value_, minimum_, maximum_);
}

void UISlider::setMaximumValue(float maximum) {
    if (std::isnan(maximum)) return;
    maximum_ = maximum;
    minimum_ = std::min(minimum_, maximum_);
    value_ = std::clamp(value_, minimum_, maximum_);
}

void UISlider::setMinimumTrackTintColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setMinimumTrackTintColor:");
    minimumTrackTintColor_ = color;
}

void UISlider::setMaximumTrackTintColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setMaximumTrackTintColor:");
    maximumTrackTintColor_ = color;
}

void UISlider::setThumbTintColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setThumbTintColor:");
    thumbTintColor_ = color;
}

bool UISlider::hostMoveTo(float value) {
    if (!hostCanInteract()) return false;
    // Keeps the slider alive between events, as an action may release the last other reference.
    auto self = std::static_pointer_cast<UISlider>(shared_from_this());
    sendActionsForControlEvents(UIControlEvents::TouchDown);
    setValue(value, false);
    // Sent after the store, so targets read the clamped value, and sent even if the value stayed
    // the same.
    sendActionsForControlEvents(UIControlEvents::ValueChanged);
    sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    return true;
}

}  // namespace ovp
