// UINavigationBar: the bar at the top of a navigation controller: its colours (tint of the
// buttons, bar tint), title text attributes (absent: the platform's), large titles, and the
// stack of navigation items the controller keeps in step with its controllers.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/views/UIView.h"

namespace ovp {

class UINavigationItem;

enum class UIBarStyle : int64_t { Default = 0, Black = 1 };

class UINavigationBar : public UIView {
    OVP_CLASS(UINavigationBar, UIView)
public:
    static constexpr CGFloat kHeight = 44;

    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(const std::shared_ptr<UIColor>& color);
    // NSForegroundColorAttributeName, NSFontAttributeName, ...; nullopt is the platform's look.
    const std::optional<Dictionary>& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(const std::optional<Dictionary>& attributes);
    const std::optional<Dictionary>& largeTitleTextAttributes() const { return largeTitleTextAttributes_; }
    void setLargeTitleTextAttributes(const std::optional<Dictionary>& attributes);
    bool prefersLargeTitles() const { return prefersLargeTitles_; }
    void setPrefersLargeTitles(bool prefers) { prefersLargeTitles_ = prefers; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    UIBarStyle barStyle() const { return barStyle_; }
    void setBarStyle(UIBarStyle style) { barStyle_ = style; }

    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated = false);
    void pushNavigationItem(const std::shared_ptr<UINavigationItem>& item, bool animated = false);
    std::shared_ptr<UINavigationItem> popNavigationItemAnimated(bool animated = false);
    std::shared_ptr<UINavigationItem> topItem() const;
    std::shared_ptr<UINavigationItem> backItem() const;

    CGSize sizeThatFits(CGSize size) const override { return {size.width, kHeight}; }

private:
    std::shared_ptr<UIColor> barTintColor_;
    std::optional<Dictionary> titleTextAttributes_;
    std::optional<Dictionary> largeTitleTextAttributes_;
    bool prefersLargeTitles_ = false;
    bool translucent_ = true;
    UIBarStyle barStyle_ = UIBarStyle::Default;
    std::vector<std::shared_ptr<UINavigationItem>> items_;
};

}  // namespace ovp
