// UISlider: the clamped value, its limits and the drag.
#include "platform/ui/controls/UISlider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/drawing/UIColor.h"

namespace ovp {

OVP_DEFINE_CLASS(UISlider) {
    builder.method("value", OVP_IMPL(value))
        .method("setValue:", [](UISlider& self, float value) { self.setValue(value); })
        .method("setValue:animated:", OVP_IMPL(setValue))
        .method("minimumValue", OVP_IMPL(minimumValue))
        .method("setMinimumValue:", OVP_IMPL(setMinimumValue))
        .method("maximumValue", OVP_IMPL(maximumValue))
        .method("setMaximumValue:", OVP_IMPL(setMaximumValue))
        .method("isContinuous", OVP_IMPL(isContinuous))
        .method("setContinuous:", OVP_IMPL(setContinuous))
        .method("minimumTrackTintColor", OVP_IMPL(minimumTrackTintColor))
        .method("setMinimumTrackTintColor:", OVP_IMPL(setMinimumTrackTintColor))
        .method("maximumTrackTintColor", OVP_IMPL(maximumTrackTintColor))
        .method("setMaximumTrackTintColor:", OVP_IMPL(setMaximumTrackTintColor))
        .method("thumbTintColor", OVP_IMPL(thumbTintColor))
        .method("setThumbTintColor:", OVP_IMPL(setThumbTintColor));
}

void UISlider::setValue(float value, bool animated) {
    (void)animated;
    if (std::isnan(value)) return;
    value_ = std::clamp(value, minimum_, maximum_);
}

void UISlider::setMinimumValue(float minimum) {
    if (std::isnan(minimum)) return;
    minimum_ = minimum;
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
    auto self = std::static_pointer_cast<UISlider>(shared_from_this());
    sendActionsForControlEvents(UIControlEvents::TouchDown);
    setValue(value, false);
    sendActionsForControlEvents(UIControlEvents::ValueChanged);
    sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    return true;
}

}  // namespace ovp
