// The library's cells' acts in the preview (see PreviewCellEvents.h).
#include "tools/ovp/preview/PreviewCellEvents.h"

#include <cmath>

#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UIDatePicker.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/text/NSAttributedString.h"
#include "src/cells/OvPDatePickerCell.h"
#include "src/cells/OvPValueCell.h"
#include "src/views/OvPAccessoryView.h"
#include "tools/ovp/preview/PreviewEvents.h"

namespace ovp::preview {
namespace {

using nlohmann::json;

// The field being edited, tapped into when it is not yet.
bool editing(UITextField& field) { return field.isEditing() || field.hostTap(); }

// Brings the browser's text and caret into the cell's field, then fires the chosen key. The order
// matters: the key acts on the field as it stands when its action is sent, so the text must be in
// place before the caret, and both before the action. Returns an empty string on success.
std::string pressKey(OvPValueCell& cell, const json& event, const std::string& rowName) {
    auto bar = cell.accessoryBar();
    auto field = cell.textField();
    if (!bar || !field || bar->isHidden()) return std::string("the " + rowName + " has no key bar");
    const auto keys = bar->buttons();
    // The index counts the bar's buttons from 0, separators included; with five buttons, 5 or -1
    // is refused and the message repeats the value given.
    auto index = event.find("index");
    if (index == event.end() || !index->is_number_integer() || index->get<int64_t>() < 0 ||
        index->get<int64_t>() >= static_cast<int64_t>(keys.size())) {
        return std::string("the key bar has no key " + (index == event.end() ? std::string("(none given)") : index->dump()));
    }
    auto key = keys[static_cast<size_t>(index->get<int64_t>())];
    if (OvPAccessoryView::isSeparator(*key)) return std::string("a separator is no key");
    if (!editing(*field)) return std::string("the " + rowName + " does not take that touch (disabled)");
    if (auto text = event.find("text"); text != event.end()) {
        if (!text->is_string() || text->get<std::string>().size() > PreviewEvents::kMaximumTextBytes) {
            return std::string("an accessoryKey event's \"text\" is a string of at most 64 KiB");
        }
        // The cell is told of a change only when the text really differs, so pressing a key with
        // the field already up to date does not count as an edit by itself.
        if (text->get<std::string>() != field->text()) {
            field->setText(text->get<std::string>());
            cell.setValueChanged();
        }
    }
    // Caret positions count UTF-16 units, not bytes: one letter followed by an emoji outside the
    // basic plane has length 3.
    const uint64_t length = NSAttributedString::utf16Length(field->text());
    uint64_t cursor = length;
    if (auto at = event.find("cursor"); at != event.end() && at->is_number_integer() && at->get<int64_t>() >= 0) {
        // A caret past the end is pulled back to the end, so 10 in a text of length 3 becomes 3; a
        // missing or negative one also means the end.
        cursor = std::min<uint64_t>(static_cast<uint64_t>(at->get<int64_t>()), length);
    }
    field->setSelectedRange({cursor, 0});
    key->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    return "";
}

// Checks the event before it touches the field, so a bad date leaves the row as it was.
std::string pickDate(OvPDatePickerCell& cell, const json& event, const std::string& rowName) {
    auto field = cell.textField();
    auto picker = cell.datePicker();
    if (!field || !picker) return std::string("the " + rowName + " has no date picker");
    auto date = event.find("date");
    if (date == event.end() || !date->is_number() || !std::isfinite(date->get<double>())) {
        return std::string("a datePicked event needs a number \"date\" (seconds since 1970)");
    }
    if (!editing(*field)) return std::string("the " + rowName + " does not take that touch (disabled)");
    // The date is set before the action is sent, because whoever handles the action can then read
    // the new date from the picker.
    picker->setDate(Date::fromUnixTime(date->get<double>()));
    picker->sendActionsForControlEvents(UIControlEvents::ValueChanged);
    return "";
}

}  // namespace

bool PreviewCellEvents::handles(const std::string& type) {
    return type == "accessoryKey" || type == "datePicked" || type == "dateDone";
}

// Expects a type that handles accepts: whatever is neither accessoryKey nor datePicked is carried
// out as dateDone.
std::string PreviewCellEvents::apply(const std::string& type, const std::shared_ptr<UITableViewCell>& cell,
                                     const json& event, const std::string& rowName) {
    if (type == "accessoryKey") {
        auto value = std::dynamic_pointer_cast<OvPValueCell>(cell);
        if (!value) return std::string("the " + rowName + " has no key bar");
        return pressKey(*value, event, rowName);
    }
    auto date = std::dynamic_pointer_cast<OvPDatePickerCell>(cell);
    if (!date) return std::string("the " + rowName + " has no date picker");
    if (type == "datePicked") return pickDate(*date, event, rowName);
    // Done does not open the picker itself, unlike a picked date, which taps into the field first;
    // without an edit in progress there is nothing to finish.
    if (!date->textField() || !date->textField()->isEditing()) return std::string("the date picker is not open");
    date->finishedEditingDate();
    return "";
}

}  // namespace ovp::preview
