// A row with a slider (see PSSliderTableCell.h).
#include "platform/prefs/cells/PSSliderTableCell.h"

#include <algorithm>
#include <cmath>

#include "platform/prefs/pages/PSListController.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/controls/UISlider.h"
#include "platform/ui/drawing/UIImage.h"

namespace ovp {

namespace {

// Most segments a segmented slider is cut into.
constexpr int64_t kMaximumSegments = 10000;

// A missing property gives the fallback, while a stored 0 is a real bound. The bound is read as a
// float, the precision the slider works in, so storedValue clamps to the same limits that
// refreshCellContentsWithSpecifier sets.
double boundOf(const PSSpecifier& row, const char* key, double fallback) {
    const Value& bound = row.propertyForKey(key);
    return bound.isNull() ? fallback : static_cast<double>(bound.floatValue());
}

// The second key is tried when the first holds no string. The image is looked up in the bundle of
// the row's target, so a row whose target is not a list page gets no image.
std::shared_ptr<UIImage> endImage(const PSSpecifier& row, const char* key, const char* otherKey) {
    Value name = row.propertyForKey(key);
    if (!name.isString()) name = row.propertyForKey(otherKey);
    if (!name.isString()) return nullptr;
    auto page = std::dynamic_pointer_cast<PSListController>(row.target());
    auto bundle = page ? page->bundle() : nullptr;
    return bundle ? UIImage::imageNamed(*name.asString(), bundle.get()) : nullptr;
}

}  // namespace

OVP_DEFINE_CLASS(PSSliderTableCell) {}

// Turns a raw slider position into the value the row stores. With bounds 0 and 1 and 4 segments
// the step is 0.25, so 0.6 is 2.4 steps, rounds to 2 and gives 0.5.
double PSSliderTableCell::storedValue(const PSSpecifier& row, double position) {
    const double minimum = boundOf(row, PSControlMinimumKey, 0.0);
    const double maximum = boundOf(row, PSControlMaximumKey, 1.0);
    double value = std::isfinite(position) ? position : minimum;
    // std::clamp is undefined when the low bound exceeds the high one, so reversed bounds leave
    // the value as it is.
    if (maximum >= minimum) value = std::clamp(value, minimum, maximum);
    const int64_t segments = row.propertyForKey(PSSliderSegmentCount).integerValue();
    // A positive count and a non-empty range keep the step above zero for the division below.
    if (row.propertyForKey(PSSliderIsSegmented).boolValue() && segments > 0 && maximum > minimum) {
        const double step = (maximum - minimum) / static_cast<double>(std::min(segments, kMaximumSegments));
        value = minimum + std::round((value - minimum) / step) * step;
    }
    // The slider keeps a float.
    return static_cast<double>(static_cast<float>(value));
}

std::shared_ptr<UIControl> PSSliderTableCell::newControl() { return UIView::make<UISlider>(); }

Value PSSliderTableCell::controlValue() const {
    auto slider = std::dynamic_pointer_cast<UISlider>(control());
    const double position = slider ? static_cast<double>(slider->value()) : 0.0;
    auto row = specifier();
    return Value(row ? storedValue(*row, position) : position);
}

void PSSliderTableCell::refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    if (auto slider = std::dynamic_pointer_cast<UISlider>(control()); slider && specifier) {
        const Value& minimum = specifier->propertyForKey(PSControlMinimumKey);
        const Value& maximum = specifier->propertyForKey(PSControlMaximumKey);
        slider->setMinimumValue(minimum.isNull() ? 0.0f : minimum.floatValue());
        slider->setMaximumValue(maximum.isNull() ? 1.0f : maximum.floatValue());
        slider->setContinuous(specifier->propertyForKey(PSSliderIsContinuous).boolValue());
        slider->setMinimumValueImage(endImage(*specifier, PSSliderLeftImageKey, "minimumValueImage"));
        slider->setMaximumValueImage(endImage(*specifier, PSSliderRightImageKey, "maximumValueImage"));
    }
    // Comes after the range is set, so that a value the base class puts into the slider meets this
    // row's bounds, not the previous ones.
    PSControlTableCell::refreshCellContentsWithSpecifier(specifier);
}

// The base class stores the value first; the thumb then moves to the stop that was stored, so a
// drag to 0.6 can end at 0.5.
void PSSliderTableCell::controlChanged() {
    PSControlTableCell::controlChanged();
    auto slider = std::dynamic_pointer_cast<UISlider>(control());
    if (!slider) return;
    const float stored = controlValue().floatValue();
    if (slider->value() != stored) slider->setValue(stored);
}

// The value is shown unsnapped; snapping happens when controlValue reads the slider back.
void PSSliderTableCell::setValue(const Value& value) {
    PSControlTableCell::setValue(value);
    if (auto slider = std::dynamic_pointer_cast<UISlider>(control())) slider->setValue(value.floatValue());
}

}  // namespace ovp
