// A row with a text field (see PSEditableTableCell.h).
#include "platform/prefs/cells/PSEditableTableCell.h"

#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/controls/UIControl.h"

namespace ovp {

// Edits a row's value as text and stores it only once editing is over. Typing merely raises the
// valueChanged_ flag; the end of editing, or _saveForExit, leads to saveValue, which writes
// through the row's setter if the flag is up. Loading a value through setValue lowers the flag, so
// text that was only displayed is never written back.
OVP_DEFINE_CLASS(PSEditableTableCell) {
    builder.method("textField", OVP_IMPL(textField))
        // Spelling kept on purpose: the platform's own private selector.
        .method("_setValueChanged", OVP_IMPL(setValueChanged))
        .method("valueChanged", OVP_IMPL(valueChanged))
        // Spelling kept on purpose: the platform's own private selector.
        .method("_saveForExit", OVP_IMPL(saveValue));
}

std::shared_ptr<UIView> PSEditableTableCell::initWithStyle(UITableViewCellStyle style,
                                                           const std::optional<std::string>& reuseIdentifier,
                                                           const std::shared_ptr<PSSpecifier>& specifier) {
    // The base gets no row yet, because a refresh at this point would find no text field to fill.
    PSTableCell::initWithStyle(style, reuseIdentifier, nullptr);
    // Running the initializer again keeps the existing field, so there is no second subview or
    // callback.
    if (!textField_) {
        textField_ = UIView::make<UITextField>();
        auto self = std::static_pointer_cast<PSEditableTableCell>(shared_from_this());
        textField_->setDelegate(self);
        WeakRef<PSEditableTableCell> weakSelf = self;
        textField_->addCallback(
            [weakSelf](UIControl&, uint64_t) {
                if (auto cell = weakSelf.lock()) cell->setValueChanged();
            },
            UIControlEvents::EditingChanged);
        contentView()->addSubview(textField_);
    }
    if (specifier) {
        setType(specifier->cellType());
        setSpecifier(specifier);
        refreshCellContentsWithSpecifier(specifier);
    }
    return std::static_pointer_cast<UIView>(shared_from_this());
}

void PSEditableTableCell::refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    if (specifier && textField_) {
        const Value& placeholder = specifier->propertyForKey(PSPlaceholderKey);
        // A missing or non-string placeholder clears the field's, so that a cell given another row
        // does not keep the old hint.
        textField_->setPlaceholder(placeholder.isString() ? std::optional<std::string>(*placeholder.asString())
                                                          : std::nullopt);
        textField_->setKeyboardType(static_cast<UIKeyboardType>(specifier->keyboardType()));
        textField_->setAutocapitalizationType(
            static_cast<UITextAutocapitalizationType>(specifier->autoCapsType()));
        textField_->setAutocorrectionType(static_cast<UITextAutocorrectionType>(specifier->autoCorrectionType()));
        textField_->setSecureTextEntry(specifier->cellType() == PSSecureEditTextCell);
    }
    PSTableCell::refreshCellContentsWithSpecifier(specifier);
}

void PSEditableTableCell::setValue(const Value& value) {
    PSTableCell::setValue(value);
    if (!textField_) return;
    // A stored number is shown as its text; a value that is neither string nor number leaves the
    // field empty.
    textField_->setText(value.isString() || value.isNumber() ? value.stringValue() : std::string());
    valueChanged_ = false;
}

void PSEditableTableCell::setCellEnabled(bool enabled) {
    PSTableCell::setCellEnabled(enabled);
    if (textField_) textField_->setEnabled(enabled);
}

void PSEditableTableCell::saveValue() {
    if (!valueChanged_ || !textField_) return;
    // Lowered before the setter runs, so a save triggered from within it returns at once. If "42"
    // is edited to "43", the first save passes on "43" as text and a second one does nothing.
    valueChanged_ = false;
    Value text(textField_->text());
    PSTableCell::setValue(text);
    if (auto row = specifier()) row->performSetterWithValue(text);
}

bool PSEditableTableCell::textFieldShouldReturn(UITextField& textField) {
    // Nothing is saved here directly: giving up the keyboard ends editing, and
    // textFieldDidEndEditing then saves.
    textField.resignFirstResponder();
    return true;
}

void PSEditableTableCell::textFieldDidEndEditing(UITextField&) { saveValue(); }

}  // namespace ovp
