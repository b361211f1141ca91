// Swipe-to-delete in the preview (see PreviewDeletion.h).
#include "tools/ovp/preview/PreviewDeletion.h"

#include "platform/ui/tables/NSIndexPath.h"
#include "platform/ui/tables/UITableView.h"

namespace ovp::preview {

bool PreviewDeletion::deletable(UITableView& table, const std::shared_ptr<NSIndexPath>& indexPath) {
    return table.hostCanDeleteRow(indexPath);
}

EventResult PreviewDeletion::apply(UITableView& table, const std::shared_ptr<NSIndexPath>& indexPath,
                                   const std::string& rowName) {
    // Asked first so that the two refusals stay distinct: a row offering no Delete is told it
    // cannot be deleted, and only a deletable row whose hostDeleteRow returns false gets the touch
    // message.
    if (!deletable(table, indexPath)) return EventResult::refused("the " + rowName + " cannot be deleted");
    return EventResult::doneIf(table.hostDeleteRow(indexPath),
                               "the " + rowName + " does not take that touch (disabled)");
}

}  // namespace ovp::preview
