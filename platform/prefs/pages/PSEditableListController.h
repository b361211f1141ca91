// PSEditableListController: a page whose rows the user can delete (swipe, or the Edit button
// of its navigation item). Deleting a row first sends the row's deletion action
// (PSDeletionActionKey, a selector taking the row) to the row's target, then takes the row off
// the page, animated. Group rows are never deletable.
#pragma once

#include "platform/prefs/pages/PSListController.h"

namespace ovp {

class PSEditableListController : public PSListController {
    OVP_CLASS(PSEditableListController, PSListController)
public:
    PSEditableListController() = default;

    // Sends the deletion action; true when the row is to go (always, as the framework does).
    virtual bool performDeletionActionForSpecifier(const std::shared_ptr<PSSpecifier>& specifier);

    void viewDidLoad() override;
    void setEditing(bool editing, bool animated) override;
    bool canEditRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) override;
    UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView& tableView,
                                                              const std::shared_ptr<NSIndexPath>& indexPath) override;
    void commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle editingStyle,
                            const std::shared_ptr<NSIndexPath>& indexPath) override;
};

}  // namespace ovp
