// OvPDatePickerCell: a text row edited with a date picker instead of a keyboard, with a bar
// whose "Done" ends the editing. The picked date is shown and stored as text in the row's
// `dateFormat` pattern (default "MM/dd/yyyy H:mm a", a 24-hour hour with an AM/PM marker, as
// bundles expect it); `datePickerMode` is "time", "date", "dateAndTime" or "timer" (anything
// else: date). A stored text that does not parse shows as it is and sets the picker to now.
// Threads: the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/text/DateFormatter.h"
#include "platform/prefs/cells/PSEditableTableCell.h"
#include "platform/ui/controls/UIDatePicker.h"

namespace ovp {

class UIToolbar;

class OvPDatePickerCell : public PSEditableTableCell {
    OVP_CLASS(OvPDatePickerCell, PSEditableTableCell)
public:
    static constexpr const char* kDefaultFormat = "MM/dd/yyyy H:mm a";

    OvPDatePickerCell() = default;

    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override;
    using PSEditableTableCell::initWithStyle;

    void refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override;
    static UIDatePickerMode _pickerModeForKey(const std::optional<std::string>& key);
    void pickerChangedValue();
    void finishedEditingDate();
    void setValue(const Value& value) override;

    std::shared_ptr<UIDatePicker> datePicker() const { return datePicker_; }
    std::shared_ptr<UIToolbar> toolbar() const { return toolbar_; }
    const std::string& format() const { return format_; }
    const std::optional<std::string>& datePickerMode() const { return datePickerMode_; }

private:
    void readOptions(const PSSpecifier& specifier);
    void makePicker();

    std::shared_ptr<UIDatePicker> datePicker_;
    std::unique_ptr<DateFormatter> formatter_;
    std::shared_ptr<UIToolbar> toolbar_;
    std::string format_ = kDefaultFormat;
    std::optional<std::string> datePickerMode_;
};

}  // namespace ovp
