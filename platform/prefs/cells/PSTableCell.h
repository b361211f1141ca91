// PSTableCell: the cell of one settings row, made from the row's specifier. The plain cell
// serves the rows without a control: links and link lists (with a disclosure arrow; a link
// list shows the title of its current value), buttons, static text, title-value rows, list
// items (with a checkmark when chosen) and spinner rows (with a running activity indicator).
// Control and text rows use the subclasses (PSControlTableCell and its kinds,
// PSEditableTableCell).
//
// Which class a row gets: the row's `cellClass` when it names a PSTableCell subclass, else
// the standard class of its cell type (cellClassForSpecifier). A cell keeps its specifier
// weakly; refreshCellContentsWithSpecifier: reads the row's title, value (through the
// specifier's getter), icon and enabled state into the cell.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/prefs/specifiers/PSCellType.h"
#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/ui/tables/UITableViewCell.h"

namespace ovp {

class PSTableCell : public UITableViewCell {
    OVP_CLASS(PSTableCell, UITableViewCell)
public:
    PSTableCell() = default;

    // initWithStyle:reuseIdentifier:specifier:, the cell's designated initialiser. Calls the
    // two-argument form, takes the specifier and its type, and refreshes from it.
    virtual std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style,
                                                  const std::optional<std::string>& reuseIdentifier,
                                                  const std::shared_ptr<PSSpecifier>& specifier);
    using UITableViewCell::initWithStyle;

    // Reads the row into the cell: title, value, icon, accessory and enabled state.
    virtual void refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);

    std::shared_ptr<PSSpecifier> specifier() const { return specifier_.lock(); }
    virtual void setSpecifier(const std::shared_ptr<PSSpecifier>& specifier);

    // The row's value as the cell shows it.
    const Value& value() const { return value_; }
    virtual void setValue(const Value& value);

    // The title label's text and the detail label's text (nothing when the style has no
    // detail label).
    std::optional<std::string> title();
    virtual void setTitle(const std::optional<std::string>& title);
    std::optional<std::string> detail();

    bool cellEnabled() const { return cellEnabled_; }
    virtual void setCellEnabled(bool enabled);

    PSCellType type() const { return type_; }
    void setType(PSCellType type) { type_ = type; }

    // List item rows: the checkmark.
    bool isChecked() const { return checked_; }
    virtual void setChecked(bool checked);

    // What a row shows: the class (see above), its reuse identifier and the cell style.
    static Class* cellClassForSpecifier(const PSSpecifier& specifier);
    // The standard class of a cell type.
    static Class* standardCellClassForType(PSCellType type);
    static std::string reuseIdentifierForSpecifier(const PSSpecifier& specifier);
    static UITableViewCellStyle cellStyleForType(PSCellType type);
    static PSCellType cellTypeFromString(std::string_view name) { return PSCellTypeFromString(name); }
    static std::string stringFromCellType(int32_t type) { return PSStringFromCellType(type); }

private:
    void applyAccessory();

    WeakRef<PSSpecifier> specifier_;
    Value value_;
    PSCellType type_ = kPSPlainRowCellType;
    bool cellEnabled_ = true;
    bool checked_ = false;
};

}  // namespace ovp
