// UINavigationItem: the single-item forms and the selectors.
#include "platform/ui/navigation/UINavigationItem.h"

#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

// Binds a navigation item's accessors to selector names and keeps its left and right button lists.
// Each side has one vector behind both its single-item and its list forms, so a call to either
// form replaces what the other last stored. The setters keep null items out, which lets readers
// use each element without a check. The lambdas exist because those setters also take an animated
// flag that a property write does not pass.
OVP_DEFINE_CLASS(UINavigationItem) {
    builder.property("title", OVP_IMPL(title), OVP_IMPL(setTitle))
        .property("titleView", OVP_IMPL(titleView), OVP_IMPL(setTitleView))
        .property("prompt", OVP_IMPL(prompt), OVP_IMPL(setPrompt))
        .property("leftBarButtonItem", OVP_IMPL(leftBarButtonItem),
                  [](UINavigationItem& self, const std::shared_ptr<UIBarButtonItem>& item) {
                      self.setLeftBarButtonItem(item);
                  })
        .property("rightBarButtonItem", OVP_IMPL(rightBarButtonItem),
                  [](UINavigationItem& self, const std::shared_ptr<UIBarButtonItem>& item) {
                      self.setRightBarButtonItem(item);
                  })
        .method("leftBarButtonItems", OVP_IMPL(leftBarButtonItems))
        .method("rightBarButtonItems", OVP_IMPL(rightBarButtonItems))
        .property("backBarButtonItem", OVP_IMPL(backBarButtonItem), OVP_IMPL(setBackBarButtonItem))
        .property("hidesBackButton", OVP_IMPL(hidesBackButton),
                  [](UINavigationItem& self, bool hides) { self.setHidesBackButton(hides); });
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::leftBarButtonItem() const {
    // An empty list yields nullptr, since front() on an empty vector is undefined.
    return leftItems_.empty() ? nullptr : leftItems_.front();
}

void UINavigationItem::setLeftBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item, bool animated) {
    (void)animated;
    leftItems_.clear();
    // Passing nullptr stops after the clear, so it removes every left item, not just the first.
    if (item) leftItems_.push_back(item);
}

void UINavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated) {
    (void)animated;
    // Dropping nulls before the move keeps the order of the rest: {a, null, b} is stored as {a,
    // b}.
    std::erase(items, nullptr);
    leftItems_ = std::move(items);
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::rightBarButtonItem() const {
    return rightItems_.empty() ? nullptr : rightItems_.front();
}

void UINavigationItem::setRightBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item, bool animated) {
    (void)animated;
    rightItems_.clear();
    if (item) rightItems_.push_back(item);
}

void UINavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated) {
    (void)animated;
    // Same rule as on the left side; a list of nulls alone ends up empty, and rightBarButtonItem()
    // then returns nullptr.
    std::erase(items, nullptr);
    rightItems_ = std::move(items);
}

}  // namespace ovp
