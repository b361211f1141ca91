// OvPListController(Cells): how a page decorates every row before it shows it, enables and
// disables one row, prepares developer rows for display and fills their avatars.
//
// Decoration, in order: the title's line count (`numberOfLines`; without it title and detail
// shrink to fit), the title colour (the row's `tintColor`, else the page tint), the copy-to
// long press when the page's specifier has `copyToTitlesAndKeys` (never on sliders; one per
// cell however often the row is redrawn; it opens the prompt when the press begins, not again
// when it ends), a hidden separator (`seporatorHidden`, else `separatorHidden`), then by the
// cell's class: continuous sliders (`PSSliderIsContinuous`), developer avatars and tint, the
// page as `parent` of colour display rows, right-aligned grey text fields with the locale's
// number keypad when the row has `isDecimalPad` or `isDecimalWithNegative` (any value), and
// for every other row the font rule (a fonts row shows the chosen font's name in that font).
//
// Avatars: "<caches>/<provider>_<username>.png" is used when it holds a picture; otherwise
// the shared remote loader fetches the account's avatar address, hands the picture to the
// cell on the main queue only while the cell still shows that row, and writes the cache
// file. A row without a user name asks for nothing, and names with "/" or ".." are refused.
//
// The member functions are declared on OvPListController; this header names the selectors.
// Threads: the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Runtime.h"

namespace ovp {

class OvPListController;
class PSTableCell;

class OvPListControllerCells {
public:
    // The associated value that marks a cell's copy-to gesture.
    static constexpr const char* kCopyGestureKey = "ovp_copyToGesture";

    // The avatar cache file of a developer row's cell, or nothing (no user name, a refused name,
    // not a developer cell).
    static std::optional<std::string> avatarCachePath(OvPListController& page, const PSTableCell& cell);

    // Adds the selectors to the class (called from its declaration).
    static void registerMethods(ClassBuilder<OvPListController>& builder);
};

}  // namespace ovp
