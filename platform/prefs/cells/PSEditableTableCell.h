// PSEditableTableCell: a row with a one-line text field (edit text and secure edit text rows;
// multi-line text rows use it too). The field shows the row's value as text, takes the row's
// placeholder and keyboard settings (hidden characters for secure rows), and when editing
// ends after a change (the keyboard's return key, or the field giving up the keyboard) the
// text is stored through the row's setter, as on a device. `_setValueChanged` marks the text
// as changed for code that fills the field itself.
#pragma once

#include <memory>

#include "platform/prefs/cells/PSTableCell.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/controls/UITextFieldDelegate.h"

namespace ovp {

class PSEditableTableCell : public PSTableCell, public UITextFieldDelegate {
    OVP_CLASS(PSEditableTableCell, PSTableCell)
public:
    PSEditableTableCell() = default;

    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override;
    using PSTableCell::initWithStyle;

    std::shared_ptr<UITextField> textField() const { return textField_; }

    void refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override;
    void setValue(const Value& value) override;
    void setCellEnabled(bool enabled) override;

    // _setValueChanged: the text differs from the stored value and is stored when editing ends.
    void setValueChanged() { valueChanged_ = true; }
    bool valueChanged() const { return valueChanged_; }
    // Stores the field's text through the row's setter when it changed.
    void saveValue();

    bool textFieldShouldReturn(UITextField& textField) override;
    void textFieldDidEndEditing(UITextField& textField) override;

private:
    std::shared_ptr<UITextField> textField_;
    bool valueChanged_ = false;
};

}  // namespace ovp
