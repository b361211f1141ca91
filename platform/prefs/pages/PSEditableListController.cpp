// A page with deletable rows (see PSEditableListController.h).
#include "platform/prefs/pages/PSEditableListController.h"

#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/navigation/UINavigationItem.h"

namespace ovp {

// Turns on deletion for the rows of a list page. The table's questions about editing are answered
// by looking up the row at the path, and a confirmed deletion runs the row's action before the
// base class removes the row. Edit mode is passed on from the page to its table.
OVP_DEFINE_CLASS(PSEditableListController) {
    using Self = PSEditableListController;
    builder.method("performDeletionActionForSpecifier:", OVP_IMPL(performDeletionActionForSpecifier))
        .method("tableView:canEditRowAtIndexPath:",
                [](Self& self, const std::shared_ptr<UITableView>& table, const std::shared_ptr<NSIndexPath>& path) {
                    return table && self.canEditRowAtIndexPath(*table, path);
                })
        .method("tableView:editingStyleForRowAtIndexPath:",
                [](Self& self, const std::shared_ptr<UITableView>& table, const std::shared_ptr<NSIndexPath>& path) {
                    return table ? self.editingStyleForRowAtIndexPath(*table, path) : UITableViewCellEditingStyle::None;
                });
}

bool PSEditableListController::performDeletionActionForSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier) return false;
    const Value& action = specifier->propertyForKey(PSDeletionActionKey);
    auto target = specifier->target();
    // The action is optional: with no selector, no living target or a target that doesn't respond,
    // nothing is sent and the row is still reported as ready to go.
    if (action.isString() && !action.asString()->empty() && target && target->respondsToSelector(*action.asString())) {
        target->performSelector(*action.asString(), specifier);
    }
    return true;
}

void PSEditableListController::viewDidLoad() {
    PSListController::viewDidLoad();
    navigationItem()->setRightBarButtonItem(editButtonItem());
}

void PSEditableListController::setEditing(bool editing, bool animated) {
    PSListController::setEditing(editing, animated);
    // The table is absent until the view is loaded; the page's own editing state is set either
    // way.
    if (auto own = table()) own->setEditing(editing, animated);
}

bool PSEditableListController::canEditRowAtIndexPath(UITableView&, const std::shared_ptr<NSIndexPath>& indexPath) {
    // The lookup yields rows and not group headers, and nothing for a path outside the list.
    return specifierAtIndexPath(indexPath) != nullptr;
}

UITableViewCellEditingStyle PSEditableListController::editingStyleForRowAtIndexPath(
    UITableView&, const std::shared_ptr<NSIndexPath>& indexPath) {
    return specifierAtIndexPath(indexPath) ? UITableViewCellEditingStyle::Delete : UITableViewCellEditingStyle::None;
}

void PSEditableListController::commitEditingStyle(UITableView&, UITableViewCellEditingStyle editingStyle,
                                                  const std::shared_ptr<NSIndexPath>& indexPath) {
    if (editingStyle != UITableViewCellEditingStyle::Delete) return;
    // The row is looked up before its action runs, since the action may change the list. If the
    // action already removed it, removeSpecifier finds no index and does nothing.
    auto specifier = specifierAtIndexPath(indexPath);
    if (specifier && performDeletionActionForSpecifier(specifier)) removeSpecifier(specifier, true);
}

}  // namespace ovp
