// UIToolbar: a bar of bar button items (the "Done" bar above a keyboard, for instance).
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/navigation/UINavigationBar.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

// Declares a view that keeps a list of bar button items and its bar styling, and that reports a
// fixed height when asked for its size. The inline setters only store their value, without asking
// for layout or drawing.
class UIBarButtonItem;

class UIToolbar : public UIView {
    OVP_CLASS(UIToolbar, UIView)
public:
    // Refers to the toolbar's own vector, so a copy is needed to keep the old items across
    // setItems.
    const std::vector<std::shared_ptr<UIBarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(const std::shared_ptr<UIColor>& color);
    UIBarStyle barStyle() const { return barStyle_; }
    void setBarStyle(UIBarStyle style) { barStyle_ = style; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }

    // Keeps the proposed width and ignores the proposed height: {320, 100} gives {320, 44}.
    CGSize sizeThatFits(CGSize size) const override { return {size.width, 44}; }

private:
    std::vector<std::shared_ptr<UIBarButtonItem>> items_;
    std::shared_ptr<UIColor> barTintColor_;
    UIBarStyle barStyle_ = UIBarStyle::Default;
    bool translucent_ = true;
};

}  // namespace ovp
