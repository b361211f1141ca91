// The editable list with locked rows (see OvPEditableListController.h).
#include "src/pages/OvPEditableListController.h"

namespace ovp {

// Puts a lock test in front of three editing callbacks of the framework's editable list. A locked
// row gets a fixed refusal; any other row goes on to the base class with its arguments unchanged.
OVP_DEFINE_CLASS(OvPEditableListController) {}

bool OvPEditableListController::isLocked(const std::shared_ptr<PSSpecifier>& specifier) {
    // A null specifier counts as unlocked, so an index path without a row is left to the base
    // class.
    return specifier && specifier->propertyForKey(kLockEditingKey).boolValue();
}

bool OvPEditableListController::canEditRowAtIndexPath(UITableView& tableView,
                                                      const std::shared_ptr<NSIndexPath>& indexPath) {
    if (isLocked(specifierAtIndexPath(indexPath))) return false;
    return PSEditableListController::canEditRowAtIndexPath(tableView, indexPath);
}

UITableViewCellEditingStyle OvPEditableListController::editingStyleForRowAtIndexPath(
    UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
    if (isLocked(specifierAtIndexPath(indexPath))) return UITableViewCellEditingStyle::None;
    return PSEditableListController::editingStyleForRowAtIndexPath(tableView, indexPath);
}

void OvPEditableListController::commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle editingStyle,
                                                   const std::shared_ptr<NSIndexPath>& indexPath) {
    // The base call is what deletes, so returning before it leaves both the row and its data
    // alone.
    if (isLocked(specifierAtIndexPath(indexPath))) return;
    PSEditableListController::commitEditingStyle(tableView, editingStyle, indexPath);
}

}  // namespace ovp
