// UINavigationItem: the single-item forms and the selectors.
#include "platform/ui/navigation/UINavigationItem.h"

#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

OVP_DEFINE_CLASS(UINavigationItem) {
    builder.method("title", OVP_IMPL(title))
        .method("setTitle:", OVP_IMPL(setTitle))
        .method("titleView", OVP_IMPL(titleView))
        .method("setTitleView:", OVP_IMPL(setTitleView))
        .method("prompt", OVP_IMPL(prompt))
        .method("setPrompt:", OVP_IMPL(setPrompt))
        .method("leftBarButtonItem", OVP_IMPL(leftBarButtonItem))
        .method("setLeftBarButtonItem:",
                [](UINavigationItem& self, const std::shared_ptr<UIBarButtonItem>& item) {
                    self.setLeftBarButtonItem(item);
                })
        .method("rightBarButtonItem", OVP_IMPL(rightBarButtonItem))
        .method("setRightBarButtonItem:",
                [](UINavigationItem& self, const std::shared_ptr<UIBarButtonItem>& item) {
                    self.setRightBarButtonItem(item);
                })
        .method("leftBarButtonItems", OVP_IMPL(leftBarButtonItems))
        .method("rightBarButtonItems", OVP_IMPL(rightBarButtonItems))
        .method("backBarButtonItem", OVP_IMPL(backBarButtonItem))
        .method("setBackBarButtonItem:", OVP_IMPL(setBackBarButtonItem))
        .method("hidesBackButton", OVP_IMPL(hidesBackButton))
        .method("setHidesBackButton:", [](UINavigationItem& self, bool hides) { self.setHidesBackButton(hides); });
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::leftBarButtonItem() const {
    return leftItems_.empty() ? nullptr : leftItems_.front();
}

void UINavigationItem::setLeftBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item, bool animated) {
    (void)animated;
    leftItems_.clear();
    if (item) leftItems_.push_back(item);
}

void UINavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated) {
    (void)animated;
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
    std::erase(items, nullptr);
    rightItems_ = std::move(items);
}

}  // namespace ovp
