// PSSegmentTableCell: a row with a segmented control, one segment per value of the row
// (titled by its short title, else its title), the segment of the current value selected
// (numbers match by numeric value). Choosing a segment stores that value through the setter.
#pragma once

#include "platform/prefs/cells/PSControlTableCell.h"

namespace ovp {

class PSSegmentTableCell : public PSControlTableCell {
    OVP_CLASS(PSSegmentTableCell, PSControlTableCell)
public:
    PSSegmentTableCell() = default;

    std::shared_ptr<UIControl> newControl() override;
    Value controlValue() const override;
    void setValue(const Value& value) override;
    void refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override;
};

}  // namespace ovp
