// PSListItemsController: the page of choices a link-list row opens. Its specifier is that
// row: the page shows one item per value of the row (from the row's data-source selectors
// when it names them), titled by the value's title, in one group whose footer is the row's
// `staticTextMessage`. The item whose value matches the row's current value (read through the
// row's getter; numbers match by numeric value) has the checkmark; a current value that
// matches nothing checks no item. Choosing an item stores its value through the row's setter
// (so the row's notification fires), moves the checkmark and redraws the row on the parent page.
#pragma once

#include "platform/prefs/pages/PSListController.h"
#include "platform/ui/drawing/UIColor.h"

namespace ovp {

class PSListItemsController : public PSListController {
    OVP_CLASS(PSListItemsController, PSListController)
public:
    PSListItemsController() = default;

    PSSpecifierArray specifiers() override;
    // The items of the row's values and titles as they stand.
    virtual PSSpecifierArray itemsFromParent();
    // The row's data sources asked first, then the items.
    virtual PSSpecifierArray itemsFromDataSource();
    // The value the row holds now.
    Value currentValue();
    // The position of the checked item, if any.
    std::optional<size_t> checkedIndex();
    // Choosing the item at the index path.
    virtual void listItemSelected(const std::shared_ptr<NSIndexPath>& indexPath);

    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const std::shared_ptr<NSIndexPath>& indexPath) override;

    // The colour the page's subclasses give their item titles (the framework keeps it, its
    // own cells do not use it); null for the default.
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(const std::shared_ptr<UIColor>& color) { textColor_ = color; }

protected:
    void handleTapOnSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override;

private:
    std::shared_ptr<UIColor> textColor_;
};

}  // namespace ovp
