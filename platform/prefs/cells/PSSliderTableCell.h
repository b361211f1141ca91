// PSSliderTableCell: a row with a slider between the row's `min` and `max` (0 and 1 when
// absent), continuous when the row says `isContinuous`. A move stores the slider's number
// through the setter: the slider's float, snapped to the nearest of `segmentCount` equal steps
// when the row says `isSegmented`. The pictures at the ends come from the page's bundle, named
// by `leftImage`/`rightImage` (or `minimumValueImage`/`maximumValueImage`). After a move the
// thumb sits on the number stored, so a segmented row's thumb lands on its stop.
#pragma once

#include "platform/prefs/cells/PSControlTableCell.h"

namespace ovp {

class PSSliderTableCell : public PSControlTableCell {
    OVP_CLASS(PSSliderTableCell, PSControlTableCell)
public:
    PSSliderTableCell() = default;

    std::shared_ptr<UIControl> newControl() override;
    Value controlValue() const override;
    void setValue(const Value& value) override;
    void controlChanged() override;
    void refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override;

    // What the row's slider stores when moved to `position`: the position within the row's
    // bounds as the slider's float, snapped to the row's segments.
    static double storedValue(const PSSpecifier& row, double position);
};

}  // namespace ovp
