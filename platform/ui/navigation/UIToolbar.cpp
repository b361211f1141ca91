// UIToolbar: the items and the selectors.
#include "platform/ui/navigation/UIToolbar.h"

#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/drawing/UIColor.h"

namespace ovp {

// Stores a toolbar's items and bar tint and exposes them by selector. The property form of items
// takes only the list, so its lambda calls setItems with the default flag, while the two-argument
// selector binds the method directly.
OVP_DEFINE_CLASS(UIToolbar) {
    builder.property("items", OVP_IMPL(items),
                     [](UIToolbar& self, const std::vector<std::shared_ptr<UIBarButtonItem>>& items) {
                         self.setItems(items);
                     })
        .method("setItems:animated:", OVP_IMPL(setItems))
        .property("barTintColor", OVP_IMPL(barTintColor), OVP_IMPL(setBarTintColor));
}

void UIToolbar::setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated) {
    (void)animated;
    // Nulls go before the list is stored, so {done, null} becomes {done} and readers of items()
    // never meet an empty entry.
    std::erase(items, nullptr);
    items_ = std::move(items);
}

void UIToolbar::setBarTintColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setBarTintColor:");
    barTintColor_ = color;
}

}  // namespace ovp
