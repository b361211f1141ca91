// Cell kind names and codes (see PSCellType.h).
#include "platform/prefs/specifiers/PSCellType.h"

#include <array>

namespace ovp {
namespace {

// Converts between kind names and codes through one table whose position is the code, so its order
// must follow the PSCellType enum.
constexpr std::array<const char*, 16> kNames = {
    "PSGroupCell",     "PSLinkCell",       "PSLinkListCell", "PSListItemCell",       "PSTitleValueCell",
    "PSSliderCell",    "PSSwitchCell",     "PSStaticTextCell", "PSEditTextCell",     "PSSegmentCell",
    "PSGiantIconCell", "PSGiantCell",      "PSSecureEditTextCell", "PSButtonCell",   "PSEditTextViewCell",
    "PSSpinnerCell",
};

}  // namespace

std::optional<PSCellType> PSCellTypeForName(std::string_view name) {
    for (size_t code = 0; code < kNames.size(); ++code) {
        if (name == kNames[code]) return static_cast<PSCellType>(code);
    }
    // Nothing, not a default, lets a caller tell an unknown name from a real PSTitleValueCell.
    return std::nullopt;
}

PSCellType PSCellTypeFromString(std::string_view name) {
    return PSCellTypeForName(name).value_or(kPSPlainRowCellType);
}

std::string PSStringFromCellType(int32_t cellType) {
    // The sign is checked first, since a negative code cast to size_t would become a huge index.
    if (cellType < 0 || static_cast<size_t>(cellType) >= kNames.size()) return {};
    return kNames[static_cast<size_t>(cellType)];
}

}  // namespace ovp
