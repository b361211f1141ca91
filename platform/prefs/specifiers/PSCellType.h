// PSCellType: the kind of a row, as a specifier plist's `cell` names it, and the
// conversions between the names and the codes (PSTableCell's cellTypeFromString: and
// stringFromCellType: answer with these).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovp {

enum PSCellType : int32_t {
    PSGroupCell = 0,
    PSLinkCell = 1,
    PSLinkListCell = 2,
    PSListItemCell = 3,
    PSTitleValueCell = 4,
    PSSliderCell = 5,
    PSSwitchCell = 6,
    PSStaticTextCell = 7,
    PSEditTextCell = 8,
    PSSegmentCell = 9,
    PSGiantIconCell = 10,
    PSGiantCell = 11,
    PSSecureEditTextCell = 12,
    PSButtonCell = 13,
    PSEditTextViewCell = 14,
    PSSpinnerCell = 15,
};

// The kind a row gets when its `cell` names no kind: missing, "PSDefaultCell", the class name
// "PSTableCell" or any other unknown text. Real bundles use such rows as ordinary rows that a
// `cellClass` draws (credits, header images, custom sliders), never as group headers; a plain
// read-only row that shows its title and value is what they fall back to.
inline constexpr PSCellType kPSPlainRowCellType = PSTitleValueCell;

// The code of a kind name; nothing for a name outside the table.
std::optional<PSCellType> PSCellTypeForName(std::string_view name);
// cellTypeFromString: the code of a name, kPSPlainRowCellType for any other text.
PSCellType PSCellTypeFromString(std::string_view name);
// stringFromCellType: "PSSwitchCell" for 6; "" for a code outside the table.
std::string PSStringFromCellType(int32_t cellType);

}  // namespace ovp
