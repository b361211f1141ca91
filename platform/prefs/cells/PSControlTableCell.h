// PSControlTableCell: a row cell whose value lives in a control (a switch, slider or segmented
// control), shown as the cell's accessory view. The cell makes its control (newControl), keeps
// it under the row's PSControlKey property, shows the row's value in it (setValue:) and,
// when the user changes it, writes the control's value through the row's setter, as on a
// device. A disabled cell disables its control.
#pragma once

#include <memory>

#include "platform/prefs/cells/PSTableCell.h"
#include "platform/ui/controls/UIControl.h"

namespace ovp {

class PSControlTableCell : public PSTableCell {
    OVP_CLASS(PSControlTableCell, PSTableCell)
public:
    PSControlTableCell() = default;

    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override;
    using PSTableCell::initWithStyle;

    std::shared_ptr<UIControl> control() const { return control_; }
    // Installs the control: the accessory view, the value-changed hook, PSControlKey.
    virtual void setControl(const std::shared_ptr<UIControl>& control);
    // The control a new cell gets; the plain control cell has none.
    virtual std::shared_ptr<UIControl> newControl() { return nullptr; }
    // The control's value as the row stores it.
    virtual Value controlValue() const { return Value(); }
    // The control changed: the value goes through the row's setter.
    virtual void controlChanged();

    void refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override;
    void setCellEnabled(bool enabled) override;

private:
    std::shared_ptr<UIControl> control_;
    uint64_t callback_ = 0;
};

}  // namespace ovp
