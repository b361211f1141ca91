// PreviewTableRoom: a table made, for a while, as tall as all its rows. The preview shows every
// row of a page at once, while the page's table is only as tall as the screen; walking it by
// scrolling hands back the cells that leave its bounds and asks the data source for them again
// when they come back, so each screen remade its cells (a developer row read its avatar anew, a
// table that reuses cells moved them between rows). While a room is held, the table's bounds
// start at the top of its content and reach past its last row, so every row, header and footer
// is live at once. On leaving, the bounds (and with them the content offset) are put back
// without laying the table out: the rows below the screen stay live until the table next lays
// out at its own size (an act that scrolls it), so the next screen finds the same cells.
//
// Only the bounds change: no scrolling reaches the delegate, and subviews are not resized.
// Rooms may nest (the inner one finds the room already made). Main thread only.
#pragma once

#include <memory>

#include "platform/ui/drawing/Geometry.h"

namespace ovp {
class UITableView;
}

namespace ovp::preview {

class PreviewTableRoom {
public:
    explicit PreviewTableRoom(UITableView& table);
    ~PreviewTableRoom();
    PreviewTableRoom(const PreviewTableRoom&) = delete;
    PreviewTableRoom& operator=(const PreviewTableRoom&) = delete;

private:
    void makeRoom();

    std::shared_ptr<UITableView> table_;
    CGRect bounds_;
    bool autoresizes_ = true;
};

}  // namespace ovp::preview
