// OvListItemsController: the list-of-choices page a row names as its detail class to show its
// choices in the page tint. The tint is chosen afresh each time the page is about to appear:
// when the page that opened it has a `tintColor` on its own specifier, the colour of this
// page's row's `tintColor` (opaque red when that row has none, as the colour reader gives);
// otherwise the global tint of the row's target, which may be absent. Item titles (and the
// page's text colour) take that tint, and titles and details shrink to fit their width.
//
// A firm-press preview of the page offers "Open" (push it onto the parent's navigation) and
// "Reset" (the parent resets the row to its default on the next turn of the main run loop).
//
// The tint resolution and the preview actions are also offered as class operations, for list
// pages (the fonts page) that derive from the framework's page directly.
//
// Thread: main only.
#pragma once

#include <memory>

#include "platform/prefs/pages/PSListItemsController.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/views/UILabel.h"

namespace ovp {

class OvListItemsController : public PSListItemsController {
    OVP_CLASS(OvListItemsController, PSListItemsController)
public:
    OvListItemsController() = default;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const std::shared_ptr<NSIndexPath>& indexPath) override;
    // "Open" (default style) and "Reset" (destructive style).
    Value previewActionItems();

    // The tint a list page of choices takes when about to appear (see above).
    static std::shared_ptr<UIColor> tintForListPage(const PSListItemsController& page);
    // Steps of appearing around the framework's own: the tint stored and switched on, the
    // framework's work, then the page's text colour and its view's tint.
    static void appearInTint(PSListItemsController& page, bool animated);
    // Disappearing: the framework's work, then the tint switched off.
    static void disappearFromTint(PSListItemsController& page, bool animated);
    // A row's cell in the page tint: the page's text colour and the title's; answers the title.
    static std::shared_ptr<UILabel> tintCellTitle(PSListItemsController& page,
                                                  const std::shared_ptr<UITableViewCell>& cell);
    // The "Open" and "Reset" preview actions of a list page.
    static Value previewActionItemsForPage(const PSListItemsController& page);
};

}  // namespace ovp
