// A row with a slider (see PSSliderTableCell.h).
#include "platform/prefs/cells/PSSliderTableCell.h"

#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/controls/UISlider.h"

namespace ovp {

OVP_DEFINE_CLASS(PSSliderTableCell) {}

std::shared_ptr<UIControl> PSSliderTableCell::newControl() { return UIView::make<UISlider>(); }

Value PSSliderTableCell::controlValue() const {
    auto slider = std::dynamic_pointer_cast<UISlider>(control());
    return Value(slider ? static_cast<double>(slider->value()) : 0.0);
}

void PSSliderTableCell::refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    if (auto slider = std::dynamic_pointer_cast<UISlider>(control()); slider && specifier) {
        const Value& minimum = specifier->propertyForKey(PSControlMinimumKey);
        const Value& maximum = specifier->propertyForKey(PSControlMaximumKey);
        slider->setMinimumValue(minimum.isNull() ? 0.0f : minimum.floatValue());
        slider->setMaximumValue(maximum.isNull() ? 1.0f : maximum.floatValue());
        slider->setContinuous(specifier->propertyForKey(PSSliderIsContinuous).boolValue());
    }
    PSControlTableCell::refreshCellContentsWithSpecifier(specifier);
}

void PSSliderTableCell::setValue(const Value& value) {
    PSControlTableCell::setValue(value);
    if (auto slider = std::dynamic_pointer_cast<UISlider>(control())) slider->setValue(value.floatValue());
}

}  // namespace ovp
