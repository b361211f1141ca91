// The list-of-choices page in the page tint (see OvListItemsController.h).
#include "src/pages/OvListItemsController.h"

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/navigation/UIPreviewAction.h"
#include "platform/ui/views/UILabel.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {

// Resolves one tint for a page of choices and spreads it over the page, its view and its cells.
// appearInTint stores what tintForListPage finds, and tintCellTitle later reads that stored tint
// for each cell, so the page has to appear before its cells can take the right colour. The
// overrides only pass themselves to static functions, which work on any PSListItemsController.
OVP_DEFINE_CLASS(OvListItemsController) {
    builder.method("previewActionItems", OVP_IMPL(previewActionItems));
}

// The parent's tintColor is only tested for presence; its value is never used. With blue on the
// parent and green on this page's row the result is green. A row tint that is missing or not text
// reaches the colour reader as nullopt.
std::shared_ptr<UIColor> OvListItemsController::tintForListPage(const PSListItemsController& page) {
    auto own = page.specifier();
    auto parent = std::dynamic_pointer_cast<PSViewController>(page.parentController());
    if (parent && parent->specifier() && !parent->specifier()->propertyForKey("tintColor").isNull()) {
        const Value tint = own ? own->propertyForKey("tintColor") : Value();
        // The pointer and the string_view made from it look into tint, which therefore has to stay
        // a named local until the colour has been read.
        const std::string* text = tint.asString();
        return UIColorOvPreferences::ovp_colorFromHexString(text ? std::optional<std::string_view>(*text)
                                                                 : std::nullopt);
    }
    if (!own) return nullptr;
    // A target that is not a PSViewController, or no target, leaves the page without a tint, and
    // callers must accept null.
    auto target = std::dynamic_pointer_cast<PSViewController>(own->target());
    return target ? PSViewControllerTint::ovp_globalTintColor(*target) : nullptr;
}

void OvListItemsController::appearInTint(PSListItemsController& page, bool animated) {
    auto tint = tintForListPage(page);
    PSViewControllerTint::setOvp_tintColor(page, tint);
    PSViewControllerTint::setTintEnabled(page, true);
    // The qualified name bypasses virtual dispatch. A plain call would land in the page's own
    // override, which calls this function, and recurse without end. disappearFromTint does
    // likewise.
    page.PSListItemsController::viewWillAppear(animated);
    page.setTextColor(tint);
    if (auto pageView = page.view()) pageView->setTintColor(page.textColor());
}

void OvListItemsController::disappearFromTint(PSListItemsController& page, bool animated) {
    page.PSListItemsController::viewWillDisappear(animated);
    PSViewControllerTint::setTintEnabled(page, false);
}

// Null is answered for a missing cell or label alike, so callers need a single test. The page's
// text colour is set even then.
std::shared_ptr<UILabel> OvListItemsController::tintCellTitle(PSListItemsController& page,
                                                              const std::shared_ptr<UITableViewCell>& cell) {
    auto tint = PSViewControllerTint::ovp_tintColor(page);
    page.setTextColor(tint);
    auto title = cell ? cell->textLabel() : nullptr;
    if (title) title->setTextColor(tint);
    return title;
}

Value OvListItemsController::previewActionItemsForPage(const PSListItemsController& page) {
    // The actions capture the parent weakly and the row strongly, but not the page itself; "Open"
    // pushes the controller handed to its handler. If the parent has gone, both actions do
    // nothing.
    WeakRef<UIViewController> parent(page.parentController());
    auto row = page.specifier();
    Array actions;
    actions.emplace_back(UIPreviewAction::actionWithTitle(
        "Open", UIPreviewActionStyle::Default,
        [parent](const std::shared_ptr<UIPreviewAction>&, const std::shared_ptr<UIViewController>& preview) {
            auto opener = parent.lock();
            if (!opener || !preview) return;
            if (auto navigation = opener->navigationController()) navigation->pushViewController(preview, true);
        }));
    actions.emplace_back(UIPreviewAction::actionWithTitle(
        "Reset", UIPreviewActionStyle::Destructive,
        [parent, row](const std::shared_ptr<UIPreviewAction>&, const std::shared_ptr<UIViewController>&) {
            RunLoop::main().performOnNextTurn([parent, row] {
                if (auto opener = parent.lock()) opener->performSelector("resetSpecifier:", Value(row));
            });
        }));
    return Value(std::move(actions));
}

void OvListItemsController::viewWillAppear(bool animated) { appearInTint(*this, animated); }

void OvListItemsController::viewWillDisappear(bool animated) { disappearFromTint(*this, animated); }

std::shared_ptr<UITableViewCell> OvListItemsController::cellForRowAtIndexPath(
    UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
    auto cell = PSListItemsController::cellForRowAtIndexPath(tableView, indexPath);
    auto title = tintCellTitle(*this, cell);
    // tintCellTitle copes with a null cell, but the detail label below does not, hence the test
    // between them.
    if (!cell) return cell;
    if (title) title->setAdjustsFontSizeToFitWidth(true);
    if (auto detail = cell->detailTextLabel()) detail->setAdjustsFontSizeToFitWidth(true);
    return cell;
}

Value OvListItemsController::previewActionItems() { return previewActionItemsForPage(*this); }

}  // namespace ovp
