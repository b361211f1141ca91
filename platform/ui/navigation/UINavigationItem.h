// UINavigationItem: what a navigation bar shows for one controller: title or title view,
// prompt, the left and right bar button items, the back item and whether the back button
// hides.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace ovp {

// Holds the per-controller content of a navigation bar as plain values and shared references. The
// setters only store: nothing here redraws a bar or notifies one, so whoever displays the item has
// to read it again after a change. UIViewController creates its item on first use, seeds it with
// the controller's title and overwrites that title on each later setTitle.
class UIBarButtonItem;
class UIView;

// The values are fixed explicitly on a 64-bit base, so reordering the names must not change the
// numbers.
enum class UINavigationItemLargeTitleDisplayMode : int64_t { Automatic = 0, Always = 1, Never = 2 };

class UINavigationItem : public Object {
    OVP_CLASS(UINavigationItem, Object)
public:
    UINavigationItem() = default;
    // Takes an optional so that an item can start with no title at all, which stays distinct from
    // an empty string.
    explicit UINavigationItem(std::optional<std::string> title) : title_(std::move(title)) {}

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::shared_ptr<UIView> titleView() const { return titleView_; }
    void setTitleView(const std::shared_ptr<UIView>& view) { titleView_ = view; }
    const std::optional<std::string>& prompt() const { return prompt_; }
    void setPrompt(std::optional<std::string> prompt) { prompt_ = std::move(prompt); }

    // The single-item forms read the first item and set the list to that item alone (or to
    // nothing for nullptr).
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item, bool animated = false);
    // Returns a reference to the item's own list, not a copy; a later left-side setter changes
    // what the caller sees and invalidates its iterators.
    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return leftItems_; }
    // Takes the list by value, so a caller can move its vector in and later edits to the caller's
    // copy do not reach the item.
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item, bool animated = false);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return rightItems_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);

    std::shared_ptr<UIBarButtonItem> backBarButtonItem() const { return backItem_; }
    void setBackBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) { backItem_ = item; }
    bool hidesBackButton() const { return hidesBackButton_; }
    // The flag is accepted for the signature only; the new value applies at once.
    void setHidesBackButton(bool hides, bool animated = false) {
        (void)animated;
        hidesBackButton_ = hides;
    }
    bool leftItemsSupplementBackButton() const { return leftItemsSupplementBackButton_; }
    void setLeftItemsSupplementBackButton(bool supplement) { leftItemsSupplementBackButton_ = supplement; }
    UINavigationItemLargeTitleDisplayMode largeTitleDisplayMode() const { return largeTitleDisplayMode_; }
    void setLargeTitleDisplayMode(UINavigationItemLargeTitleDisplayMode mode) { largeTitleDisplayMode_ = mode; }

private:
    std::optional<std::string> title_;
    std::shared_ptr<UIView> titleView_;
    std::optional<std::string> prompt_;
    std::vector<std::shared_ptr<UIBarButtonItem>> leftItems_;
    std::vector<std::shared_ptr<UIBarButtonItem>> rightItems_;
    std::shared_ptr<UIBarButtonItem> backItem_;
    bool hidesBackButton_ = false;
    bool leftItemsSupplementBackButton_ = false;
    UINavigationItemLargeTitleDisplayMode largeTitleDisplayMode_ = UINavigationItemLargeTitleDisplayMode::Automatic;
};

}  // namespace ovp
