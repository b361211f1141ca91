// A row with a switch (see PSSwitchTableCell.h).
#include "platform/prefs/cells/PSSwitchTableCell.h"

#include "platform/ui/controls/UISwitch.h"

namespace ovp {

// Maps the row's value to a switch and back: setValue reduces whatever value it gets to on or off
// through boolValue, and controlValue reads false when the control is not a UISwitch.
OVP_DEFINE_CLASS(PSSwitchTableCell) {}

std::shared_ptr<UIControl> PSSwitchTableCell::newControl() { return UIView::make<UISwitch>(); }

Value PSSwitchTableCell::controlValue() const {
    auto toggle = std::dynamic_pointer_cast<UISwitch>(control());
    return Value(toggle && toggle->isOn());
}

void PSSwitchTableCell::setValue(const Value& value) {
    PSControlTableCell::setValue(value);
    if (auto toggle = std::dynamic_pointer_cast<UISwitch>(control())) toggle->setOn(value.boolValue());
}

}  // namespace ovp
