// The date row (see the header).
#include "src/cells/OvPDatePickerCell.h"

#include "platform/ui/controls/UITextField.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/navigation/UIToolbar.h"

namespace ovp {

// Keeps a row's text and a date picker in step through one shared formatter. pickerChangedValue
// formats the picker's date and passes the text to setValue, which parses text back into the
// picker, so both directions depend on format_. Options are read from the specifier before the
// formatter and picker are set up, both at initialisation and on refresh. The value methods check
// that picker and formatter exist before using them.
OVP_DEFINE_CLASS(OvPDatePickerCell) {
    using Self = OvPDatePickerCell;
    builder.method("pickerChangedValue", OVP_IMPL(pickerChangedValue))
        .method("finishedEditingDate", OVP_IMPL(finishedEditingDate))
        .method("setValue:", OVP_IMPL(setValue))
        .method("datePicker", OVP_IMPL(datePicker));
    builder.classMethod("_pickerModeForKey:", [](const std::optional<std::string>& key) {
        return static_cast<int64_t>(Self::_pickerModeForKey(key));
    });
}

std::shared_ptr<UIView> OvPDatePickerCell::initWithStyle(UITableViewCellStyle style,
                                                         const std::optional<std::string>& reuseIdentifier,
                                                         const std::shared_ptr<PSSpecifier>& specifier) {
    // The base class gets no specifier here. It is applied at the end of this method, once the
    // format, the picker and the bar are ready for the row's value.
    PSEditableTableCell::initWithStyle(style, reuseIdentifier, nullptr);
    if (specifier) readOptions(*specifier);
    if (!formatter_) formatter_ = std::make_unique<DateFormatter>();
    formatter_->setDateFormat(format_);
    makePicker();

    toolbar_ = UIView::make<UIToolbar>({0, 0, bounds().width(), 44});
    toolbar_->setTintColor(UIColor::grayColor());
    auto self = shared_from_this();
    // The flexible space takes up the free width and pushes the button to the far end of the bar.
    toolbar_->setItems({UIBarButtonItem::itemWithBarButtonSystemItem(UIBarButtonSystemItem::FlexibleSpace, nullptr, ""),
                        UIBarButtonItem::itemWithTitle(std::string("Done"), UIBarButtonItemStyle::Plain, self,
                                                       "finishedEditingDate")});
    if (auto field = textField()) field->setInputAccessoryView(toolbar_);

    if (specifier) {
        setType(specifier->cellType());
        setSpecifier(specifier);
        refreshCellContentsWithSpecifier(specifier);
    }
    return std::static_pointer_cast<UIView>(shared_from_this());
}

void OvPDatePickerCell::readOptions(const PSSpecifier& specifier) {
    const Value pattern = specifier.propertyForKey("dateFormat");
    // A missing or non-text pattern goes back to the default, so a refresh with another specifier
    // does not keep the earlier pattern.
    format_ = pattern.isString() ? *pattern.asString() : std::string(kDefaultFormat);
    const Value mode = specifier.propertyForKey("datePickerMode");
    datePickerMode_ = mode.isString() ? std::optional<std::string>(*mode.asString()) : std::nullopt;
}

void OvPDatePickerCell::makePicker() {
    // The picker is made once. Later calls keep its date and target and do not touch its mode.
    if (datePicker_) return;
    datePicker_ = UIView::make<UIDatePicker>();
    datePicker_->setDatePickerMode(_pickerModeForKey(datePickerMode_));
    datePicker_->addTarget(shared_from_this(), "pickerChangedValue", UIControlEvents::ValueChanged);
    if (auto field = textField()) field->setInputView(datePicker_);
}

void OvPDatePickerCell::refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    PSEditableTableCell::refreshCellContentsWithSpecifier(specifier);
    // A null specifier leaves the format and mode as they were.
    if (!specifier) return;
    readOptions(*specifier);
    if (!formatter_) formatter_ = std::make_unique<DateFormatter>();
    formatter_->setDateFormat(format_);
    makePicker();
    // Needed for a picker that already existed, because makePicker sets the mode only on creation.
    datePicker_->setDatePickerMode(_pickerModeForKey(datePickerMode_));
}

UIDatePickerMode OvPDatePickerCell::_pickerModeForKey(const std::optional<std::string>& key) {
    // The match is exact and case-sensitive: "Time" gives Date, and so does a missing key, since
    // an empty optional equals no string.
    if (key == "time") return UIDatePickerMode::Time;
    if (key == "dateAndTime") return UIDatePickerMode::DateAndTime;
    if (key == "timer") return UIDatePickerMode::CountDownTimer;
    return UIDatePickerMode::Date;
}

void OvPDatePickerCell::pickerChangedValue() {
    if (!datePicker_ || !formatter_) return;
    setValue(Value(formatter_->stringFromDate(datePicker_->date())));
    // Sent after setValue, so that listeners find the new text in place.
    if (auto field = textField()) field->sendActionsForControlEvents(UIControlEvents::ValueChanged);
    setValueChanged();
}

void OvPDatePickerCell::finishedEditingDate() {
    auto field = textField();
    if (!field) return;
    // Editing ends before the change is announced.
    field->resignFirstResponder();
    field->sendActionsForControlEvents(UIControlEvents::ValueChanged);
    setValueChanged();
}

void OvPDatePickerCell::setValue(const Value& value) {
    PSEditableTableCell::setValue(value);
    // A value that arrives before the picker is made still reaches the base class; only the picker
    // update is skipped.
    if (!datePicker_ || !formatter_) return;
    const std::string* text = value.asString();
    if (!text) return;  // not text: the picker keeps its date
    auto parsed = formatter_->dateFromString(*text);
    datePicker_->setDate(parsed ? *parsed : UIDatePicker::now());
}

}  // namespace ovp
