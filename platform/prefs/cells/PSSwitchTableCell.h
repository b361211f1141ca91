// PSSwitchTableCell: a row with an on/off switch; the row's value reads as a boolean
// (true, 1, 1.0 and "1" all show on) and a flip stores true or false through the setter.
#pragma once

#include "platform/prefs/cells/PSControlTableCell.h"

namespace ovp {

class PSSwitchTableCell : public PSControlTableCell {
    OVP_CLASS(PSSwitchTableCell, PSControlTableCell)
public:
    PSSwitchTableCell() = default;

    std::shared_ptr<UIControl> newControl() override;
    Value controlValue() const override;
    void setValue(const Value& value) override;
};

}  // namespace ovp
