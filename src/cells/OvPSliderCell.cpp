// The segmentable slider row (see the header).
#include "src/cells/OvPSliderCell.h"

#include "platform/prefs/cells/PSSegmentableSlider.h"
#include "platform/prefs/specifiers/PSKeys.h"

namespace ovp {

OVP_DEFINE_CLASS(OvPSliderCell) {}

std::shared_ptr<UIControl> OvPSliderCell::newControl() {
    Class* sliderClass = Class::named("PSSegmentableSlider");
    auto slider = sliderClass ? sliderClass->createInstanceAs<UIControl>() : nullptr;
    if (!slider) return nullptr;
    slider->initWithFrame(contentView() ? contentView()->frame() : CGRect{});
    slider->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
    return slider;
}

void OvPSliderCell::refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    // Stops first, so the range and the value that follow land on them.
    if (auto slider = std::dynamic_pointer_cast<PSSegmentableSlider>(control()); slider && specifier) {
        slider->setSegmentCount(specifier->propertyForKey(PSSliderSegmentCount).intValue());
        slider->setSegmented(specifier->propertyForKey(PSSliderIsSegmented).boolValue());
    }
    PSSliderTableCell::refreshCellContentsWithSpecifier(specifier);
}

}  // namespace ovp
