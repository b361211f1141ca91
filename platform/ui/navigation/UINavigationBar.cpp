// UINavigationBar: the item stack and the appearance-aware setters.
#include "platform/ui/navigation/UINavigationBar.h"

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/navigation/UINavigationItem.h"

namespace ovp {

// Keeps the bar's look and a stack of navigation items whose last element is the one on top. Null
// items are refused on the way in, so a null result from the lookups means that the stack is too
// short. The navigation controller does not push or pop here: it replaces the whole list through
// setItems() after each change of its own stack, so items pushed directly last only until then.
OVP_DEFINE_CLASS(UINavigationBar) {
    builder.property("barTintColor", OVP_IMPL(barTintColor), OVP_IMPL(setBarTintColor))
        .property("titleTextAttributes", OVP_IMPL(titleTextAttributes), OVP_IMPL(setTitleTextAttributes))
        .property("largeTitleTextAttributes", OVP_IMPL(largeTitleTextAttributes),
                  OVP_IMPL(setLargeTitleTextAttributes))
        .property("prefersLargeTitles", OVP_IMPL(prefersLargeTitles), OVP_IMPL(setPrefersLargeTitles))
        .method("items", OVP_IMPL(items))
        .method("topItem", OVP_IMPL(topItem))
        .method("backItem", OVP_IMPL(backItem));
}

void UINavigationBar::setBarTintColor(const std::shared_ptr<UIColor>& color) {
    // Notes the property under its setter's selector before storing the value; the string must
    // stay in step with the property name registered above.
    noteAppearanceProperty("setBarTintColor:");
    barTintColor_ = color;
}

void UINavigationBar::setTitleTextAttributes(const std::optional<Dictionary>& attributes) {
    noteAppearanceProperty("setTitleTextAttributes:");
    titleTextAttributes_ = attributes;
}

void UINavigationBar::setLargeTitleTextAttributes(const std::optional<Dictionary>& attributes) {
    largeTitleTextAttributes_ = attributes;
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated) {
    (void)animated;
    // Drops nulls and keeps the order of the rest: {a, null, b} becomes {a, b}, with b on top.
    std::erase(items, nullptr);
    items_ = std::move(items);
}

void UINavigationBar::pushNavigationItem(const std::shared_ptr<UINavigationItem>& item, bool animated) {
    (void)animated;
    if (item) items_.push_back(item);
}

std::shared_ptr<UINavigationItem> UINavigationBar::popNavigationItemAnimated(bool animated) {
    (void)animated;
    // Unlike the controller's pop, this one may remove the last item and leave the bar empty.
    if (items_.empty()) return nullptr;
    auto item = items_.back();
    items_.pop_back();
    return item;
}

std::shared_ptr<UINavigationItem> UINavigationBar::topItem() const { return items_.empty() ? nullptr : items_.back(); }

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const {
    // The size is unsigned, so the test must come before the subtraction: with one item, size() -
    // 2 would wrap to a huge index. With {a, b, c} the result is b.
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

}  // namespace ovp
