// A row with a segmented control (see PSSegmentTableCell.h).
#include "platform/prefs/cells/PSSegmentTableCell.h"

#include "platform/ui/controls/UISegmentedControl.h"

namespace ovp {

// Builds one segment per row value and translates between the two by position, so segment 2 stands
// for values()[2] both when a choice is read and when a value is shown. A refresh rebuilds the
// segments from the row, then lets the base class do the rest.
OVP_DEFINE_CLASS(PSSegmentTableCell) {}

std::shared_ptr<UIControl> PSSegmentTableCell::newControl() { return UIView::make<UISegmentedControl>(); }

Value PSSegmentTableCell::controlValue() const {
    auto segments = std::dynamic_pointer_cast<UISegmentedControl>(control());
    auto row = specifier();
    if (!segments || !row) return Value();
    int64_t index = segments->selectedSegmentIndex();
    // No selection (-1), or an index past the list, such as 3 with three values, reads as a null
    // value.
    if (index < 0 || static_cast<size_t>(index) >= row->values().size()) return Value();
    return row->values()[static_cast<size_t>(index)];
}

void PSSegmentTableCell::refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    if (auto segments = std::dynamic_pointer_cast<UISegmentedControl>(control()); segments && specifier) {
        segments->removeAllSegments();
        const Array& values = specifier->values();
        for (size_t index = 0; index < values.size(); ++index) {
            auto title = specifier->shortTitleForValue(values[index]);
            segments->insertSegmentWithTitle(title ? title : std::optional<std::string>(values[index].stringValue()),
                                             static_cast<int64_t>(index));
        }
    }
    // PSTableCell's refresh calls setValue, which selects by index, so the segments have to exist
    // before this call.
    PSControlTableCell::refreshCellContentsWithSpecifier(specifier);
}

void PSSegmentTableCell::setValue(const Value& value) {
    PSControlTableCell::setValue(value);
    auto segments = std::dynamic_pointer_cast<UISegmentedControl>(control());
    auto row = specifier();
    if (!segments || !row) return;
    auto index = row->indexOfValue(value);
    // A value the row doesn't list clears the selection.
    segments->setSelectedSegmentIndex(index ? static_cast<int64_t>(*index) : -1);
}

}  // namespace ovp
