// UIBarButtonItem: a button of a navigation bar or toolbar: a title, an image, a system item
// or a custom view, with a style, a target and action selector (the target is not kept) and
// C++ callbacks. hostPress() is a tap: when the item is enabled it sends the action to the
// target (with the item as sender) and runs the callbacks, in that order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIColor;
class UIImage;
class UIView;

enum class UIBarButtonItemStyle : int64_t { Plain = 0, Bordered = 1, Done = 2 };

enum class UIBarButtonSystemItem : int64_t {
    Done = 0,
    Cancel = 1,
    Edit = 2,
    Save = 3,
    Add = 4,
    FlexibleSpace = 5,
    FixedSpace = 6,
    Compose = 7,
    Reply = 8,
    Action = 9,
    Organize = 10,
    Bookmarks = 11,
    Search = 12,
    Refresh = 13,
    Stop = 14,
    Camera = 15,
    Trash = 16,
    Play = 17,
    Pause = 18,
    Rewind = 19,
    FastForward = 20,
    Undo = 21,
    Redo = 22,
};

class UIBarButtonItem : public Object {
    OVP_CLASS(UIBarButtonItem, Object)
public:
    using Callback = std::function<void(UIBarButtonItem& item)>;

    UIBarButtonItem() = default;

    static std::shared_ptr<UIBarButtonItem> itemWithTitle(std::optional<std::string> title, UIBarButtonItemStyle style,
                                                          const std::shared_ptr<Object>& target, std::string action);
    static std::shared_ptr<UIBarButtonItem> itemWithImage(const std::shared_ptr<UIImage>& image,
                                                          UIBarButtonItemStyle style,
                                                          const std::shared_ptr<Object>& target, std::string action);
    static std::shared_ptr<UIBarButtonItem> itemWithBarButtonSystemItem(UIBarButtonSystemItem systemItem,
                                                                        const std::shared_ptr<Object>& target,
                                                                        std::string action);
    static std::shared_ptr<UIBarButtonItem> itemWithCustomView(const std::shared_ptr<UIView>& view);

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(const std::shared_ptr<UIImage>& image) { image_ = image; }
    UIBarButtonItemStyle style() const { return style_; }
    void setStyle(UIBarButtonItemStyle style) { style_ = style; }
    // The system item the button was made with, if any.
    std::optional<UIBarButtonSystemItem> systemItem() const { return systemItem_; }
    std::shared_ptr<UIView> customView() const { return customView_; }
    void setCustomView(const std::shared_ptr<UIView>& view) { customView_ = view; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    std::shared_ptr<UIColor> tintColor() const { return tintColor_; }
    void setTintColor(const std::shared_ptr<UIColor>& color) { tintColor_ = color; }
    CGFloat width() const { return width_; }
    void setWidth(CGFloat width) { width_ = width; }
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }

    std::shared_ptr<Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<Object>& target) { target_ = target; }
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }
    void addCallback(Callback callback) { callbacks_.push_back(std::move(callback)); }

    // A tap on the button; false (nothing sent) when it is disabled.
    bool hostPress();

private:
    std::optional<std::string> title_;
    std::shared_ptr<UIImage> image_;
    UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
    std::optional<UIBarButtonSystemItem> systemItem_;
    std::shared_ptr<UIView> customView_;
    bool enabled_ = true;
    std::shared_ptr<UIColor> tintColor_;
    CGFloat width_ = 0;
    int64_t tag_ = 0;
    WeakRef<Object> target_;
    std::string action_;
    std::vector<Callback> callbacks_;
};

}  // namespace ovp
