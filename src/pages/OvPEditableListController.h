// OvPEditableListController: an editable list whose rows can be locked against deletion. A
// row with `lockEditing` true shows no delete control and cannot enter editing; every other
// row can be deleted as the framework's editable list deletes it (its deletion action first,
// then the row leaves the page). The backup list derives from it.
//
// Thread: main only.
#pragma once

#include "platform/prefs/pages/PSEditableListController.h"

namespace ovp {

class OvPEditableListController : public PSEditableListController {
    OVP_CLASS(OvPEditableListController, PSEditableListController)
public:
    static constexpr const char* kLockEditingKey = "lockEditing";

    OvPEditableListController() = default;

    bool canEditRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) override;
    UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView& tableView,
                                                              const std::shared_ptr<NSIndexPath>& indexPath) override;
    // A locked row is not deleted even when a deletion is committed for it.
    void commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle editingStyle,
                            const std::shared_ptr<NSIndexPath>& indexPath) override;

    // Whether the row carries `lockEditing` true.
    static bool isLocked(const std::shared_ptr<PSSpecifier>& specifier);
};

}  // namespace ovp
