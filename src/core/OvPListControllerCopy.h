// OvPListController(Copy): "Copy To", copying row values from their numbered keys onto the keys
// of another number (see OvPCopyKeyConverter). The page's own specifier lists the destinations
// in `copyToTitlesAndKeys` (title -> number; "-1" stands for every other destination); the
// sheet opens from the page's "Copy To" bar button (all rows) or a long press on a row (that row).
//
// A copy reads the preference file first, as a row write does, so a value the tweak wrote
// meanwhile is not lost; it writes every converted key with one save and queues each row's
// notification once. It runs no callbacks, toggles or row reloads.
//
// Also methods of the runtime class "OvPListController" ("copyToPressed:", "longPressed:",
// "copyAlertForSpecifier:"). Thread: main queue only.
#pragma once

#include <memory>
#include <string>

#include "src/core/OvPListController.h"

namespace ovp {

class UIBarButtonItem;
class UIView;

class OvPListControllerCopy {
public:
    static constexpr const char* kDestinationsKey = "copyToTitlesAndKeys";
    static constexpr const char* kEveryOtherDestination = "-1";

    // The bar button's action: the sheet for every row, anchored to the button.
    static void copyToPressed(OvPListController& page, const std::shared_ptr<UIBarButtonItem>& sender);
    // The long press's action: the sheet for the pressed cell's row, once per press (when the
    // press begins), anchored to the cell.
    static void longPressed(OvPListController& page, const std::shared_ptr<Object>& gesture);
    // Builds and presents the sheet; a null row means every row of the page. Anchors for
    // large screens: the bar button, else the view.
    static void copyAlertForSpecifier(OvPListController& page, const std::shared_ptr<PSSpecifier>& row,
                                      const std::shared_ptr<UIBarButtonItem>& barButton = nullptr,
                                      const std::shared_ptr<UIView>& sourceView = nullptr);
    // Copies the row (null: every row) to one destination number.
    static void copyToDestination(OvPListController& page, const std::shared_ptr<PSSpecifier>& row,
                                  const std::string& destination);
    // What choosing the title does: one destination, or every other one for "-1".
    static void chooseDestination(OvPListController& page, const std::shared_ptr<PSSpecifier>& row,
                                  const std::string& destination);
};

}  // namespace ovp
