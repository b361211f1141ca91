// PreviewTableRoom: see the header.
#include "tools/ovp/preview/PreviewTableRoom.h"

#include <algorithm>

#include "platform/ui/tables/UITableView.h"

namespace ovp::preview {

PreviewTableRoom::PreviewTableRoom(UITableView& table)
    : table_(std::static_pointer_cast<UITableView>(table.shared_from_this())),
      bounds_(table.bounds()),
      autoresizes_(table.autoresizesSubviews()) {
    // A table header with a flexible height would stretch with the bounds and move every row.
    table_->setAutoresizesSubviews(false);
    makeRoom();
    table_->layoutIfNeeded();
    // Rows whose heights the cells gave may have made the content taller than first measured.
    makeRoom();
    table_->layoutIfNeeded();
}

PreviewTableRoom::~PreviewTableRoom() {
    table_->setBounds(bounds_);
    table_->setAutoresizesSubviews(autoresizes_);
}

void PreviewTableRoom::makeRoom() {
    // The rows' places, measured without placing a cell: the content's height.
    if (table_->numberOfSections() > 0) table_->rectForSection(0);
    const CGRect now = table_->bounds();
    const CGFloat top = std::min<CGFloat>(0, bounds_.origin.y);
    const CGFloat height = std::max(now.size.height, table_->contentSize().height - top);
    table_->setBounds({{bounds_.origin.x, top}, {now.size.width, height}});
}

}  // namespace ovp::preview
