// OvPValueCell: a text row for numbers. With `formatsDecimals` the stored number is shown
// through a decimal formatter (at most 4 fraction digits, "." as the decimal point, no
// thousands grouping, so what is shown reads back as the same number in every locale). Its
// text field carries a key bar (OvPAccessoryView) with the row's `accessoryButtons` (keys
// that insert a text at the cursor, and separators, each placed at its "index"), then "+/-"
// when the row has `isDecimalWithNegative`, then "." in locales whose decimal separator is
// not a point (their number pad has none). The bar stays hidden without keys.
//
// Every key edits the field as typing does: the text counts as changed, so it is stored when
// editing ends. Entries of `accessoryButtons` without a "title" or a "value" are skipped, and
// an "index" outside 0..(keys placed so far) is clamped into that range.
//
// The keys, formatter and locale flag are fixed when the cell is made.
// Threads: the main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/text/NumberFormatter.h"
#include "platform/prefs/cells/PSEditableTableCell.h"

namespace ovp {

class OvPAccessoryView;
class UIButton;

class OvPValueCell : public PSEditableTableCell {
    OVP_CLASS(OvPValueCell, PSEditableTableCell)
public:
    static constexpr double kBarHeight = 40;

    OvPValueCell() = default;

    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override;
    using PSEditableTableCell::initWithStyle;

    void refreshCellWithContentsOfSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    void setValue(const Value& value) override;
    std::string formattedValueForValue(const Value& value) const;
    void toggleNegetiveValue();
    void replaceOrInsertText(const std::shared_ptr<UIButton>& sender);
    void setBounds(const CGRect& bounds) override;

    // The key bar (the field `accessoryView`; the cell's own accessory view is another thing).
    std::shared_ptr<OvPAccessoryView> accessoryBar() const { return accessoryView_; }
    const Dictionary& accessoryTitlesAndKeys() const { return accessoryTitlesAndKeys_; }
    bool formatsDecimals() const { return formatsDecimals_; }
    bool localeDecimalInvalid() const { return localeDecimalInvalid_; }
    const NumberFormatter& numberFormatter() const { return numberFormatter_; }

private:
    NumberFormatter numberFormatter_;
    Dictionary accessoryTitlesAndKeys_;
    bool formatsDecimals_ = false;
    bool localeDecimalInvalid_ = false;
    std::shared_ptr<OvPAccessoryView> accessoryView_;
};

}  // namespace ovp
