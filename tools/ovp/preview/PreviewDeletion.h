// PreviewDeletion: swipe-to-delete in the preview. A row is deletable when a swipe on it would
// offer Delete: the table's data source lets it be edited, with the Delete style (the rows of an
// editable list, the backups of the backup list, but not their locked rows). The "delete" event
// is that swipe confirmed: the data source commits it as on the device (an editable list runs the
// row's deletion action, then takes the row off the table).
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "tools/ovp/preview/PreviewEvents.h"

namespace ovp {
class NSIndexPath;
class UITableView;
}  // namespace ovp

namespace ovp::preview {

class PreviewDeletion {
public:
    static bool deletable(UITableView& table, const std::shared_ptr<NSIndexPath>& indexPath);
    // Refused, saying why, for a row that offers no Delete or a table that takes no touches.
    static EventResult apply(UITableView& table, const std::shared_ptr<NSIndexPath>& indexPath,
                             const std::string& rowName);
};

}  // namespace ovp::preview
