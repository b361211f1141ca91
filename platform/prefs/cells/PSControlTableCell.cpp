// Cells whose value lives in a control (see PSControlTableCell.h).
#include "platform/prefs/cells/PSControlTableCell.h"

#include "platform/prefs/specifiers/PSKeys.h"

namespace ovp {

// Keeps a row's value and its control in step in both directions. Refreshing the cell publishes
// the control on the row, while a ValueChanged event reads controlValue and sends it to the row's
// setter. Subclasses supply newControl and controlValue, and the control must exist before the
// first refresh.
OVP_DEFINE_CLASS(PSControlTableCell) {
    builder.property("control", OVP_IMPL(control), OVP_IMPL(setControl))
        .method("newControl", OVP_IMPL(newControl))
        .method("controlValue", OVP_IMPL(controlValue))
        .method("controlChanged:", [](PSControlTableCell& self, const Value&) { self.controlChanged(); });
}

std::shared_ptr<UIView> PSControlTableCell::initWithStyle(UITableViewCellStyle style,
                                                          const std::optional<std::string>& reuseIdentifier,
                                                          const std::shared_ptr<PSSpecifier>& specifier) {
    // The control comes before the first refresh, so that it shows the row's value.
    PSTableCell::initWithStyle(style, reuseIdentifier, nullptr);
    if (!control_) setControl(newControl());
    if (specifier) {
        setType(specifier->cellType());
        setSpecifier(specifier);
        refreshCellContentsWithSpecifier(specifier);
    }
    return std::static_pointer_cast<UIView>(shared_from_this());
}

void PSControlTableCell::setControl(const std::shared_ptr<UIControl>& control) {
    // The replaced control must stop reporting here, or its later changes would still write to
    // this row.
    if (control_ && callback_) control_->removeCallback(callback_);
    control_ = control;
    callback_ = 0;
    setAccessoryView(control);
    if (!control) return;
    // The cell owns the control and the control owns this callback, so a strong capture would keep
    // both alive forever.
    WeakRef<PSControlTableCell> weakSelf = std::static_pointer_cast<PSControlTableCell>(shared_from_this());
    callback_ = control->addCallback(
        [weakSelf](UIControl&, uint64_t) {
            if (auto self = weakSelf.lock()) self->controlChanged();
        },
        UIControlEvents::ValueChanged);
    if (auto row = specifier()) row->setProperty(Value(std::shared_ptr<Object>(control)), PSControlKey);
}

void PSControlTableCell::controlChanged() {
    auto row = specifier();
    if (!row) return;
    Value value = controlValue();
    // The qualified call skips subclass overrides of setValue, so the control that just produced
    // the value is not set again in the middle of its own event.
    PSTableCell::setValue(value);
    row->performSetterWithValue(value);
}

void PSControlTableCell::refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    // A row given to the cell after its control was installed gets the property here; setControl
    // covers a row that is already present.
    if (specifier && control_) specifier->setProperty(Value(std::shared_ptr<Object>(control_)), PSControlKey);
    PSTableCell::refreshCellContentsWithSpecifier(specifier);
}

void PSControlTableCell::setCellEnabled(bool enabled) {
    PSTableCell::setCellEnabled(enabled);
    if (control_) control_->setEnabled(enabled);
}

}  // namespace ovp
