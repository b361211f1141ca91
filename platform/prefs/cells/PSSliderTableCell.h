// PSSliderTableCell: a row with a slider between the row's `min` and `max` (0 and 1 when
// absent), continuous when the row says `isContinuous`. A move stores the slider's number
// through the setter.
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
    void refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override;
};

}  // namespace ovp
