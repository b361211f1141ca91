// PreviewScreen: the screen of a preview session as JSON, read from the toolkit's models the way
// the screen would show them: the navigation bar, the top page's groups and visible rows (rows of
// height 0 are absent; a preview page has "page" instead, PreviewPeekPages), a presented alert or
// action sheet, the peek of a firm press, and the side
// panel (Darwin notifications posted, preference file contents, messages). It also finds the row
// controls an event acts on, so that what the page offers and what an event reaches are the same.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/foundation/Value.h"

namespace ovp {
class NSIndexPath;
class PSListController;
class UIAlertController;
class UIColor;
class UINavigationController;
class UITableView;
class UITableViewCell;
class UIView;
class UIViewController;
}  // namespace ovp

namespace ovp::preview {

class PreviewImages;
class PreviewSession;

class PreviewScreen {
public:
    static nlohmann::json build(PreviewSession& session);

    // The top page when it is a settings page.
    static std::shared_ptr<PSListController> topPage(const UINavigationController& navigation);
    // The table a controller shows: a list page's, the top page's of a navigation stack, else
    // the first table in its views (a changelog, a preview page); nullptr for none.
    static std::shared_ptr<UITableView> tableOf(const std::shared_ptr<UIViewController>& controller);
    // The table whose rows take the touches: a presented page's when one is presented, else the
    // top page's when nothing is.
    static std::shared_ptr<UITableView> activeTable(const UINavigationController& navigation);
    // The alert or action sheet presented over the stack, if any.
    static std::shared_ptr<UIAlertController> presentedAlert(const UINavigationController& navigation);
    // The cell the active page shows at the index path; nullptr for a row not shown.
    static std::shared_ptr<UITableViewCell> cellAt(const UINavigationController& navigation,
                                                   const std::shared_ptr<NSIndexPath>& indexPath);
    // The control a row's cell carries (its accessory view, else a control cell's control);
    // the first view of type T among them.
    template <typename T>
    static std::shared_ptr<T> controlOf(const std::shared_ptr<UITableViewCell>& cell);

    // The navigation bar over `top` in the stack; the bar of a page presented on its own.
    static nlohmann::json navigationJson(const UINavigationController& navigation,
                                         const std::shared_ptr<UIViewController>& top);
    static nlohmann::json pageBarJson(UIViewController& page);
    // The table's groups and their shown rows (rows of height 0 are absent); the page, when the
    // table is a list page's, gives its groups' footer alignment.
    static nlohmann::json groupsJson(UITableView& table, PSListController* page, PreviewImages& images);

    // "#rrggbb" or "#rrggbbaa" (alpha below 1); null for no colour.
    static nlohmann::json colorJson(const std::shared_ptr<UIColor>& color);
    // A property-list value as JSON: data as {"data": base64}, dates as {"date": seconds}.
    static nlohmann::json valueJson(const Value& value, int depth = 0);

private:
    static std::shared_ptr<UIView> controlViewOf(const std::shared_ptr<UITableViewCell>& cell, bool (*matches)(UIView&));
};

template <typename T>
std::shared_ptr<T> PreviewScreen::controlOf(const std::shared_ptr<UITableViewCell>& cell) {
    return std::dynamic_pointer_cast<T>(
        controlViewOf(cell, [](UIView& view) { return dynamic_cast<T*>(&view) != nullptr; }));
}

}  // namespace ovp::preview
